#include "core/Stream.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/FileDirectory.h"
#include "core/SaveFolder.h"
#include "core/TemporaryFile.h"
#include "core/Trace.h"

struct StreamDocument
{
    rapidjson::Document root;
    std::deque<rapidjson::Value*> nodeStack;
    bool useDataFolder = true;
    // Stands in for a missing member or element; every check on it fails, so it is never written to.
    rapidjson::Value missing;

    rapidjson::Value* Current() const { return nodeStack.empty() ? nullptr : nodeStack.back(); }

    // The first member named key of the current node, or null when the node is not an object or has none.
    rapidjson::Value* Member(const std::string& key) const
    {
        rapidjson::Value* node = Current();
        if (!node || !node->IsObject())
            return nullptr;
        // By index: rapidjson's iterator comparison is ambiguous under C++20's reversed operators.
        const auto members = node->MemberBegin();
        for (rapidjson::SizeType i = 0; i < node->MemberCount(); ++i)
        {
            auto& member = members[i];
            if (member.name.GetStringLength() == key.size() &&
                std::equal(key.begin(), key.end(), member.name.GetString()))
                return &member.value;
        }
        return nullptr;
    }

    rapidjson::Value* Element(int index) const
    {
        rapidjson::Value* node = Current();
        if (!node || !node->IsArray() || index < 0 || static_cast<rapidjson::SizeType>(index) >= node->Size())
            return nullptr;
        return &(*node)[static_cast<rapidjson::SizeType>(index)];
    }

    rapidjson::Value Copy(const std::string& text)
    {
        return rapidjson::Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), root.GetAllocator());
    }

    // Appends key: value to the current object; false when the current node is not an object.
    bool Append(const std::string& key, rapidjson::Value&& value)
    {
        rapidjson::Value* node = Current();
        if (!node || !node->IsObject())
            return false;
        rapidjson::Value name = Copy(key);
        node->AddMember(name, value, root.GetAllocator());
        return true;
    }

    // Appends a member holding an empty container and enters the first member of that name.
    void Begin(const std::string& key, rapidjson::Type type)
    {
        if (!Append(key, rapidjson::Value(type)))
        {
            nodeStack.push_back(&missing);
            return;
        }
        nodeStack.push_back(Member(key));
    }

    bool PushElement(rapidjson::Value&& value)
    {
        rapidjson::Value* node = Current();
        if (!node || !node->IsArray())
            return false;
        node->PushBack(value, root.GetAllocator());
        return true;
    }
};

namespace
{
std::optional<std::filesystem::path> FilePath(const std::string& fileName, bool useDataFolder)
{
    if (useDataFolder)
        return std::filesystem::path("./Data/" + fileName);
    std::optional<std::filesystem::path> folder = SaveFolder::Path();
    if (!folder)
        return std::nullopt;
    return *folder / fileName;
}

// Deeper files are refused: the writer and every reader of a document walk it recursively, and no file of
// ours comes near this.
constexpr int kMaxNestingDepth = 256;

// The deepest nesting of arrays and objects in JSON text, brackets inside strings not counted.
int NestingDepth(const std::string& text)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text)
    {
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
            deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}')
            --depth;
    }
    return deepest;
}

// Parses JSON text as every file is read: a byte-order mark at the start is skipped, deep nesting refused.
rapidjson::ParseResult Parse(const std::string& text, rapidjson::Document& parsed)
{
    if (NestingDepth(text) > kMaxNestingDepth)
        return rapidjson::ParseResult(rapidjson::kParseErrorTermination, 0);
    // Editors on Windows start UTF-8 files with a byte-order mark; the parser would refuse it.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const std::size_t start = std::string_view(text).starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    rapidjson::StringStream input(text.c_str() + start);
    const rapidjson::ParseResult result = parsed.ParseStream<rapidjson::kParseIterativeFlag>(input);
    return result ? result : rapidjson::ParseResult(result.Code(), result.Offset() + start);
}

// A double that is exactly a float is a float field widened on its way here: written as the shortest decimal
// that reads back to that float (0.8, not 0.800000011920929), so unchanged data saves unchanged. Any other
// double as the shortest decimal that reads back to it. Always with a fraction or an exponent, as the readers of
// float fields accept only such numbers.
std::string NumberText(double value)
{
    char text[64];
    const auto shortest = [&text](auto number)
    {
        const auto result = std::to_chars(text, text + sizeof(text), number);
        return std::string(text, result.ptr);
    };
    std::string written;
    const auto narrowed = static_cast<float>(value);
    if (static_cast<double>(narrowed) == value)
    {
        written = shortest(narrowed);
        // Read as a double and then narrowed, the decimal must still give this float.
        if (static_cast<float>(std::strtod(written.c_str(), nullptr)) != narrowed)
            written = shortest(value);
    }
    else
    {
        written = shortest(value);
    }
    const std::size_t exponent = written.find('e');
    if (exponent == std::string::npos)
    {
        if (written.find('.') == std::string::npos)
            written += ".0";
        return written;
    }
    // "1e+300" and "1e-07" as "1e300" and "1e-7".
    std::string mantissa = written.substr(0, exponent + 1);
    std::size_t digits = exponent + 1;
    if (written[digits] == '-')
        mantissa += written[digits++];
    else if (written[digits] == '+')
        ++digits;
    while (digits + 1 < written.size() && written[digits] == '0')
        ++digits;
    return mantissa + written.substr(digits);
}

// The pretty writer with our number text.
class NumberWriter : public rapidjson::PrettyWriter<rapidjson::StringBuffer>
{
public:
    explicit NumberWriter(rapidjson::StringBuffer& buffer) : PrettyWriter(buffer) {}

    // Hides the base's: the document's Accept calls it by the handler's own type. NaN and infinities fail.
    bool Double(double value)
    {
        if (!std::isfinite(value))
            return false;
        const std::string text = NumberText(value);
        return RawValue(text.c_str(), text.size(), rapidjson::kNumberType);
    }
};

// Writes the whole text to the file and reports whether every byte reached the disk.
bool WriteWhole(int file, const char* text, std::size_t size)
{
    bool ok = true;
    while (ok && size > 0)
    {
        const ssize_t written = ::write(file, text, size);
        if (written < 0 && errno == EINTR)
            continue;
        ok = written > 0;
        if (ok)
        {
            text += written;
            size -= static_cast<std::size_t>(written);
        }
    }
    // Some file systems report a full disk only when the data is forced out.
    return ::fsync(file) == 0 && ok;
}
} // namespace

Stream::Stream(std::string fileName, bool useDataFolder)
    : fileName(std::move(fileName)), document(std::make_unique<StreamDocument>())
{
    document->useDataFolder = useDataFolder;
}

Stream::~Stream() = default;

bool Stream::UsesDataFolder() const
{
    return document->useDataFolder;
}

std::size_t Stream::GetStackDepth() const
{
    return document->nodeStack.size();
}

bool Stream::ReadFile()
{
    std::optional<std::filesystem::path> path = FilePath(fileName, document->useDataFolder);
    if (!path)
        return false;

    std::error_code error;
    std::string text;
    // A folder is traced as a file that cannot be opened.
    const FileDirectory::ReadResult read = std::filesystem::is_directory(*path, error)
                                               ? FileDirectory::ReadResult::NotOpened
                                               : FileDirectory::ReadWholeFile(*path, text);
    if (read == FileDirectory::ReadResult::Refused)
        return false;
    if (read == FileDirectory::ReadResult::NotOpened)
    {
        Trace::Print("Failed to Open File to Read: %s", fileName.c_str());
        return false;
    }

    // Parsed into a document of its own so that a failure leaves the root as it was, and so that the
    // previous document's memory goes with it when the new one takes its place.
    rapidjson::Document parsed;
    if (Parse(text, parsed).IsError())
    {
        Trace::Print("Failed to Parse JSON File: %s", fileName.c_str());
        return false;
    }

    // Nodes of an earlier document are gone once the root is replaced.
    document->nodeStack.clear();
    document->root.Swap(parsed);
    document->nodeStack.push_back(&document->root);
    return true;
}

void Stream::NewDocument()
{
    document->nodeStack.clear();
    rapidjson::Document fresh;
    fresh.SetObject();
    document->root.Swap(fresh);
    document->nodeStack.push_back(&document->root);
}

bool Stream::WriteFile()
{
    std::optional<std::filesystem::path> path = FilePath(fileName, document->useDataFolder);
    if (!path)
        return false;

    rapidjson::StringBuffer buffer;
    NumberWriter writer(buffer);
    writer.SetIndent(' ', 4);
    if (!document->root.Accept(writer))
    {
        Trace::Print("Failed to Accept JSON Writer: %s", fileName.c_str());
        return false;
    }

    // Text files end with a line end.
    if (!ReplaceFile(path->string(), std::string(buffer.GetString(), buffer.GetSize()) + "\n"))
    {
        Trace::Print("Failed to Open File to Write: %s", fileName.c_str());
        return false;
    }
    return true;
}

std::string Stream::ParseProblem(const std::string& text)
{
    rapidjson::Document parsed;
    const rapidjson::ParseResult result = Parse(text, parsed);
    if (!result.IsError())
        return std::string();
    if (result.Code() == rapidjson::kParseErrorTermination)
        return "nested deeper than " + std::to_string(kMaxNestingDepth) + " levels";
    const std::size_t offset = std::min(result.Offset(), text.size());
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
    const std::size_t lineStart = offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
    const std::size_t column = lineStart == std::string::npos ? offset + 1 : offset - lineStart;
    return std::string(rapidjson::GetParseError_En(result.Code())) + " (line " + std::to_string(line) + ", column " +
           std::to_string(column) + ")";
}

bool Stream::IsReadOnly(const std::string& path)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // Root may write anything, and the rename below needs only the folder's permission; so, as text editors do,
    // the mode bits decide: for root a file no one may write is read-only.
    if (::geteuid() == 0)
        return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

bool Stream::ReplaceFile(const std::string& path, const std::string& text)
{
    if (IsReadOnly(path))
        return false;
    // What writes of this file that died midway left beside it goes first.
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    TemporaryFile::RemoveLeftBehind(folder, target.filename().string());
    // The target is replaced only once its new content is safely on disk; a full disk or an I/O error
    // leaves the previous file whole.
    std::string temporary;
    const int file = TemporaryFile::Create(path, temporary);
    if (file < 0)
        return false;
    // The new file takes the old one's mode: a file shared with a group stays writable by it.
    struct stat before = {};
    if (::stat(path.c_str(), &before) == 0 && S_ISREG(before.st_mode))
        ::fchmod(file, before.st_mode & 07777);
    const bool replaced =
        WriteWhole(file, text.data(), text.size()) && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!replaced)
        std::remove(temporary.c_str());
    // Closed only now: its lock tells every clean-up that the file is being written until it is renamed or gone.
    ::close(file);
    return replaced;
}

void Stream::EnterMember(const std::string& key)
{
    rapidjson::Value* member = document->Member(key);
    document->nodeStack.push_back(member ? member : &document->missing);
}

void Stream::EnterElement(int index)
{
    rapidjson::Value* element = document->Element(index);
    document->nodeStack.push_back(element ? element : &document->missing);
}

void Stream::Pop()
{
    if (!document->nodeStack.empty())
        document->nodeStack.pop_back();
}

bool Stream::HasMember(const std::string& key) const
{
    return document->Member(key) != nullptr;
}

bool Stream::IsArray() const
{
    const rapidjson::Value* node = document->Current();
    return node && node->IsArray();
}

namespace
{
std::string DescribeValue(const rapidjson::Value* value)
{
    if (!value)
        return "nothing";
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // NaN and infinities are refused by the writer; no parsed value holds them.
    value->Accept(writer);
    constexpr std::size_t kShown = 80;
    std::string text(buffer.GetString(), buffer.GetSize());
    if (text.size() > kShown)
        text = text.substr(0, kShown) + "...";
    return text;
}
} // namespace

std::string Stream::Describe() const
{
    const rapidjson::Value* node = document->Current();
    return DescribeValue(node == &document->missing ? nullptr : node);
}

std::string Stream::DescribeMember(const std::string& key) const
{
    return DescribeValue(document->Member(key));
}

std::string Stream::Text() const
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
                      rapidjson::kWriteNanAndInfFlag>
        writer(buffer);
    document->root.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool Stream::IsObject() const
{
    const rapidjson::Value* node = document->Current();
    return node && node->IsObject();
}

unsigned Stream::GetArraySize() const
{
    const rapidjson::Value* node = document->Current();
    return node && node->IsArray() ? node->Size() : 0u;
}

void Stream::BeginObject(const std::string& key)
{
    document->Begin(key, rapidjson::kObjectType);
}

void Stream::BeginArray(const std::string& key)
{
    document->Begin(key, rapidjson::kArrayType);
}

void Stream::AppendObject()
{
    if (!document->PushElement(rapidjson::Value(rapidjson::kObjectType)))
    {
        document->nodeStack.push_back(&document->missing);
        return;
    }
    rapidjson::Value* node = document->Current();
    document->nodeStack.push_back(&(*node)[node->Size() - 1]);
}

bool Stream::ReadString(const std::string& key, std::string& value) const
{
    const rapidjson::Value* member = document->Member(key);
    if (!member || !member->IsString())
        return false;
    value.assign(member->GetString(), member->GetStringLength());
    return true;
}

bool Stream::ReadInt(const std::string& key, int& value) const
{
    const rapidjson::Value* member = document->Member(key);
    if (!member || !member->IsInt())
        return false;
    value = member->GetInt();
    return true;
}

bool Stream::ReadWholeNumber(const std::string& key, std::int64_t& value) const
{
    const rapidjson::Value* member = document->Member(key);
    if (!member)
        return false;
    if (member->IsInt64())
    {
        value = member->GetInt64();
        return true;
    }
    if (member->IsDouble())
    {
        // 2^63 is exact as a double; every double below it and at or above -2^63 converts without overflow.
        constexpr double kLimit = 9223372036854775808.0;
        const double number = member->GetDouble();
        if (!std::isfinite(number) || std::trunc(number) != number || number >= kLimit || number < -kLimit)
            return false;
        value = static_cast<std::int64_t>(number);
        return true;
    }
    if (member->IsString())
    {
        const char* first = member->GetString();
        const char* last = first + member->GetStringLength();
        std::int64_t parsed = 0;
        const auto [end, error] = std::from_chars(first, last, parsed);
        if (first == last || error != std::errc() || end != last)
            return false;
        value = parsed;
        return true;
    }
    return false;
}

bool Stream::ReadDouble(const std::string& key, double& value) const
{
    const rapidjson::Value* member = document->Member(key);
    if (!member || !member->IsDouble())
        return false;
    value = member->GetDouble();
    return true;
}

float Stream::ReadFloat(const std::string& key) const
{
    double value = 0.0;
    return ReadDouble(key, value) ? static_cast<float>(value) : 0.0f;
}

bool Stream::ReadBool(const std::string& key, bool& value) const
{
    const rapidjson::Value* member = document->Member(key);
    if (!member || !member->IsBool())
        return false;
    value = member->GetBool();
    return true;
}

bool Stream::ReadArrayDouble(int index, double& value) const
{
    const rapidjson::Value* element = document->Element(index);
    if (!element || !element->IsDouble())
        return false;
    value = element->GetDouble();
    return true;
}

std::string Stream::ReadArrayString(int index) const
{
    const rapidjson::Value* element = document->Element(index);
    if (!element || !element->IsString())
        return "";
    return std::string(element->GetString(), element->GetStringLength());
}

Stream::ElementKind Stream::GetArrayElementKind(int index) const
{
    const rapidjson::Value* element = document->Element(index);
    if (!element)
        return ElementKind::Missing;
    if (element->IsInt())
        return ElementKind::Int;
    if (element->IsNumber())
        return ElementKind::Number;
    if (element->IsString())
        return ElementKind::String;
    if (element->IsBool())
        return ElementKind::Bool;
    return ElementKind::Other;
}

bool Stream::ReadArrayInt(int index, int& value) const
{
    const rapidjson::Value* element = document->Element(index);
    if (!element || !element->IsInt())
        return false;
    value = element->GetInt();
    return true;
}

bool Stream::ReadArrayBool(int index, bool& value) const
{
    const rapidjson::Value* element = document->Element(index);
    if (!element || !element->IsBool())
        return false;
    value = element->GetBool();
    return true;
}

glm::vec3 Stream::ReadVec3(const std::string& key)
{
    glm::vec3 result(0.0f);
    if (!HasMember(key))
        return result;
    EnterMember(key);
    for (int i = 0; i < 3; ++i)
    {
        double component = 0.0;
        if (ReadArrayDouble(i, component))
            result[i] = static_cast<float>(component);
    }
    Pop();
    return result;
}

glm::vec4 Stream::ReadVec4(const std::string& key)
{
    glm::vec4 result(0.0f);
    if (!HasMember(key))
        return result;
    EnterMember(key);
    for (int i = 0; i < 4; ++i)
    {
        double component = 0.0;
        if (ReadArrayDouble(i, component))
            result[i] = static_cast<float>(component);
    }
    Pop();
    return result;
}

bool Stream::WriteString(const std::string& key, const std::string& value)
{
    return document->Append(key, document->Copy(value));
}

bool Stream::WriteInt(const std::string& key, const int& value)
{
    return document->Append(key, rapidjson::Value(value));
}

bool Stream::WriteInt64(const std::string& key, std::int64_t value)
{
    return document->Append(key, rapidjson::Value(value));
}

bool Stream::WriteDouble(const std::string& key, const double& value)
{
    return document->Append(key, rapidjson::Value(value));
}

bool Stream::WriteBool(const std::string& key, const bool& value)
{
    return document->Append(key, rapidjson::Value(value));
}

void Stream::WriteFloats(const std::string& key, const float* values, int count)
{
    BeginArray(key);
    for (int i = 0; i < count; ++i)
        document->PushElement(rapidjson::Value(static_cast<double>(values[i])));
    Pop();
}

void Stream::WriteVec3(const std::string& key, const float* values)
{
    WriteFloats(key, values, 3);
}

void Stream::WriteVec4(const std::string& key, const float* values)
{
    WriteFloats(key, values, 4);
}

void Stream::WriteVec3(const std::string& key, const glm::vec3& value)
{
    const float values[3] = {value.x, value.y, value.z};
    WriteFloats(key, values, 3);
}

void Stream::WriteVec4(const std::string& key, const glm::vec4& value)
{
    const float values[4] = {value.x, value.y, value.z, value.w};
    WriteFloats(key, values, 4);
}

bool Stream::WriteArrayString(const std::string& value)
{
    return document->PushElement(document->Copy(value));
}

bool Stream::WriteArrayInt(int value)
{
    return document->PushElement(rapidjson::Value(value));
}

bool Stream::WriteArrayDouble(double value)
{
    return document->PushElement(rapidjson::Value(value));
}

bool Stream::WriteArrayBool(bool value)
{
    return document->PushElement(rapidjson::Value(value));
}
