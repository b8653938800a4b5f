-- The action an editor form names when nothing else is typed: it does nothing and is done at its first update, so
-- a list it was pushed onto moves on.

function update(dt)
    this.isDone = true
end
