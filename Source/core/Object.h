// The root of everything that is named, read from or written to JSON, or receives messages.
#pragma once

#include <string>

class Stream;
class Message;

class Object
{
public:
    explicit Object(std::string name) : name(std::move(name)) {}
    // Virtual so that entities and other objects deleted through a base pointer are destroyed whole.
    virtual ~Object() = default;

    virtual void Read(Stream&) {}
    virtual void Write(Stream&) {}
    virtual bool HandleMessage(Message*) { return false; }

    const std::string& GetName() const { return name; }
    void SetName(const std::string& newName)
    {
        name = newName;
        ++renames;
    }
    // Changes whenever SetName runs, so that a remembered look-up by name knows when to look again.
    static unsigned Renames() { return renames; }
    // The data file the object was read from or last saved to (a clone's is its source's); empty for one made
    // in the running game. The editor asks before a save replaces any other file.
    const std::string& GetSourceFile() const { return sourceFile; }
    void SetSourceFile(const std::string& fileName) { sourceFile = fileName; }

protected:
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;

    std::string name;

private:
    static inline unsigned renames = 0;
    std::string sourceFile;
};
