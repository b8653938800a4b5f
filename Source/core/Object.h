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
    virtual ~Object();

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

    // A number of this object's own, given the first time something that may outlive it (a script's handle)
    // asks, and never reused: that holder asks Exists whether the object is still there.
    unsigned GetSerial() const;
    static bool Exists(unsigned serial);
    // Changes whenever an object that was given a serial is deleted.
    static const unsigned& DeletionCount() { return deletions; }
    // Whether the object of serial outlived a call, given DeletionCount() as read before it: when nothing was
    // deleted in between, without a look-up (per-frame walks ask this after every script call).
    static bool Survived(unsigned serial, unsigned deletionsBefore)
    {
        return deletions == deletionsBefore || Exists(serial);
    }

protected:
    // A copy is another object: it gets a serial of its own when asked.
    Object(const Object& other) : name(other.name), sourceFile(other.sourceFile) {}
    Object& operator=(const Object& other)
    {
        name = other.name;
        sourceFile = other.sourceFile;
        return *this;
    }

    std::string name;

private:
    static inline unsigned renames = 0;
    static inline unsigned lastSerial = 0;
    static inline unsigned deletions = 0;
    mutable unsigned serial = 0;
    std::string sourceFile;
};
