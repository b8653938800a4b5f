-- Hands the scene its bunnies on the first frame, then is done.
-- constructor(count)

count = 0

function constructor(n)
    count = n or 0
end

function update(dt)
    if this.isDone then
        return
    end
    for i = 1, count do
        queueMessage(Message.NewEntity(factory.entityBuild("ent_Bunny.json")), 0)
    end
    this.isDone = true
    this.isBlocking = false
end
