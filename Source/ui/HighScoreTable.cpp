#include "ui/HighScoreTable.h"

#include <filesystem>

#include "core/SaveFolder.h"
#include "core/Stream.h"
#include "core/Trace.h"

namespace
{
// True when the save-folder file exists and holds at least one byte.
bool HasContent(const std::string& fileName)
{
    const std::optional<std::filesystem::path> folder = SaveFolder::Path();
    std::error_code error;
    return folder && std::filesystem::file_size(*folder / fileName, error) > 0 && !error;
}
} // namespace

void HighScoreTable::Read()
{
    entries.clear();
    writable = true;
    Stream stream(FileName, false);
    // The stream traces a missing or empty file too. Such a file holds no scores to keep, so it is simply
    // written over at exit; one with content that does not read is moved aside first.
    const bool read = stream.ReadFile();
    if (!read && !HasContent(FileName))
        return;
    if (!read || !stream.HasMember("highScores"))
    {
        writable = SaveFolder::SetAsideUnreadable(FileName);
        return;
    }

    stream.EnterMember("highScores");
    if (!stream.IsArray())
    {
        Trace::Print("%s: \"highScores\" is %s, not an array of rows", FileName,
                     stream.Describe().c_str());
        writable = SaveFolder::SetAsideUnreadable(FileName);
        return;
    }
    bool unreadableRow = false;
    const int size = static_cast<int>(stream.GetArraySize());
    for (int i = 0; i < size; ++i)
    {
        stream.EnterElement(i);
        std::string name;
        Score score = 0;
        stream.ReadString("name", name);
        // A row with no score is an entry of 0; one whose score is there but unreadable would be lost.
        if (!stream.IsObject() || (stream.HasMember("score") && !stream.ReadWholeNumber("score", score)))
        {
            Trace::Print("%s: row %d has no readable score: %s", FileName, i, stream.Describe().c_str());
            unreadableRow = true;
            stream.Pop();
            continue;
        }
        // A later element with the same score replaces the name of an earlier one.
        entries[score] = name;
        stream.Pop();
    }
    if (unreadableRow)
        writable = SaveFolder::SetAsideUnreadable(FileName);
}

bool HighScoreTable::Write() const
{
    if (!writable)
        return false;
    Stream stream(FileName, false);
    stream.NewDocument();
    stream.BeginArray("highScores");
    for (const auto& [score, name] : entries)
    {
        stream.AppendObject();
        stream.WriteString("name", name);
        stream.WriteInt64("score", score);
        stream.Pop();
    }
    stream.Pop();
    return stream.WriteFile();
}

bool HighScoreTable::EarnsPlace(Score score, bool named) const
{
    if (!entries.empty() && score > entries.rbegin()->first)
        return true;
    return named && static_cast<int>(entries.size()) < ShownRows;
}

HighScoreTable::Placement HighScoreTable::Place(const std::vector<std::optional<Score>>& rowScores, Score score)
{
    Placement placement;
    if (rowScores.empty())
        return placement;
    placement.droppedScore = rowScores.back();
    int stop = -1;
    for (int i = static_cast<int>(rowScores.size()) - 2; i >= 0; --i)
    {
        // A placeholder row holds no run, so it always makes way.
        if (rowScores[i] && score < *rowScores[i])
        {
            stop = i;
            break;
        }
    }
    placement.firstMoved = stop + 1;
    placement.newRow = stop + 1;
    return placement;
}

void HighScoreTable::Enter(const Placement& placement, Score score, const std::string& name)
{
    if (placement.droppedScore)
        entries.erase(*placement.droppedScore);
    entries[score] = name;
}
