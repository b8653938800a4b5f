// The JSON reader and writer every Read/Write, settings file, scene and archetype goes through.
// Bound to one file in the data folder (./Data/) or in the per-user save folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

struct StreamDocument;

class Stream
{
public:
    // No file access here; the document stays null until ReadFile or NewDocument.
    Stream(std::string fileName, bool useDataFolder);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Parses the file and pushes the root. On failure the stack stays empty and a trace line is written
    // (none when the save folder is unknown).
    bool ReadFile();
    // The root becomes an empty object and the only node on the stack.
    void NewDocument();
    // Serialises the whole document, ending with a line end, and replaces the file through a temporary beside
    // it, so a failed write leaves the previous file as it was. A number that is exactly a float is written as
    // the shortest decimal that reads back to that float.
    bool WriteFile();

    // Pushes the first member named key, or a null node when there is none.
    void EnterMember(const std::string& key);
    // Pushes element index of the current array, or a null node when there is no such element.
    void EnterElement(int index);
    void Pop();
    bool HasMember(const std::string& key) const;
    // Whether the current node is an object, as every settings file's root must be.
    bool IsObject() const;
    bool IsArray() const;
    // The current node (a member) as compact JSON for a trace line, cut short when long; "nothing" when the
    // node (member) is missing.
    std::string Describe() const;
    std::string DescribeMember(const std::string& key) const;
    // The whole document as compact JSON, NaN and infinities included: two documents of equal text are equal.
    std::string Text() const;
    // The element count of the current node when it is an array, otherwise 0.
    unsigned GetArraySize() const;

    // Append key with an empty object (array) to the current object and push the first member named key.
    // On a current node that is not an object a null node is pushed and the writes into it are dropped.
    void BeginObject(const std::string& key);
    void BeginArray(const std::string& key);
    // Appends an empty object to the current array and pushes it.
    void AppendObject();

    // Keyed reads: false, and the target untouched, when the member is missing or of another kind.
    bool ReadString(const std::string& key, std::string& value) const;
    bool ReadInt(const std::string& key, int& value) const;
    bool ReadDouble(const std::string& key, double& value) const;
    // A float member, or 0 when it is missing or not a number: a component's absent float never keeps an old value.
    float ReadFloat(const std::string& key) const;
    bool ReadBool(const std::string& key, bool& value) const;
    // A whole number however the file writes it: an integer, a number with a zero fraction (5000.0) or a string
    // of decimal digits ("4000"), within the 64-bit range; false for anything else.
    bool ReadWholeNumber(const std::string& key, std::int64_t& value) const;
    bool ReadArrayDouble(int index, double& value) const;
    // "" when the element is missing or not a string.
    std::string ReadArrayString(int index) const;
    // The kind of element index of the current array, for lists whose elements may be of several kinds.
    enum class ElementKind
    {
        Missing,
        Int, // an integer written without fraction that fits a signed 32-bit int
        Number,
        String,
        Bool,
        Other,
    };
    ElementKind GetArrayElementKind(int index) const;
    bool ReadArrayInt(int index, int& value) const;
    bool ReadArrayBool(int index, bool& value) const;
    // A component whose element is missing, not a double, or past the end of a short array stays 0.
    glm::vec3 ReadVec3(const std::string& key);
    glm::vec4 ReadVec4(const std::string& key);

    // Keyed writes append a member (never replace one); false only when the current node is not an object.
    bool WriteString(const std::string& key, const std::string& value);
    bool WriteInt(const std::string& key, const int& value);
    bool WriteInt64(const std::string& key, std::int64_t value);
    bool WriteDouble(const std::string& key, const double& value);
    bool WriteBool(const std::string& key, const bool& value);
    // Written as the shortest decimals that read back to the same floats.
    void WriteVec3(const std::string& key, const float* values);
    void WriteVec4(const std::string& key, const float* values);
    void WriteVec3(const std::string& key, const glm::vec3& value);
    void WriteVec4(const std::string& key, const glm::vec4& value);
    // Appends to the current array; false when the current node is not an array.
    bool WriteArrayString(const std::string& value);
    bool WriteArrayInt(int value);
    bool WriteArrayDouble(double value);
    bool WriteArrayBool(bool value);

    // Replaces the file at path with text the same way: through a temporary beside it, renamed over the
    // target only once every byte is on disk. False, with the old file untouched, on any failure.
    // A file whose mode bits forbid writing is refused too: the rename would otherwise replace it.
    static bool ReplaceFile(const std::string& path, const std::string& text);
    // Why text would not be read as a JSON file (the parser's message and where), or "" when it would.
    static std::string ParseProblem(const std::string& text);
    // Whether path is an existing file this process may not write by its mode bits (root included).
    static bool IsReadOnly(const std::string& path);

    const std::string& GetFileName() const { return fileName; }
    bool UsesDataFolder() const;
    // The number of nodes entered; 0 before a successful ReadFile or NewDocument.
    std::size_t GetStackDepth() const;

private:
    void WriteFloats(const std::string& key, const float* values, int count);

    std::string fileName;
    std::unique_ptr<StreamDocument> document;
};
