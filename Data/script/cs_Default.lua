-- The collision script of colliders that name none: contacts need nothing beyond the engine's push-apart.

function onStart(other)
end

function onStay(dt, other)
end

function onExit(other)
end
