#include "ui/HighScoreTable.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <sys/stat.h>

#include "core/SaveFileLock.h"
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

// Which file the name stands for: a write replaces the file by rename, so a new write is a new file.
using FileIdentity = std::pair<dev_t, ino_t>;
std::optional<FileIdentity> Identity()
{
    const std::optional<std::filesystem::path> folder = SaveFolder::Path();
    struct stat info = {};
    if (!folder || ::stat((*folder / HighScoreTable::FileName).c_str(), &info) != 0)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

bool Higher(const HighScoreTable::Entry& a, const HighScoreTable::Entry& b)
{
    return a.first > b.first;
}

// The file as it is now with this game's changes since it last saw it (known): the runs it entered, placed above
// the rows of equal score as the board placed them, and without the rows that left its table. Rows are counted, so
// two equal rows are two; what the file holds keeps its order.
HighScoreTable::Entries Merge(const HighScoreTable::Entries& ours, const HighScoreTable::Entries& known,
                              const HighScoreTable::Entries& current)
{
    std::map<HighScoreTable::Entry, int> change;
    for (const HighScoreTable::Entry& row : ours)
        ++change[row];
    for (const HighScoreTable::Entry& row : known)
        --change[row];

    HighScoreTable::Entries kept;
    for (const HighScoreTable::Entry& row : current)
    {
        const auto left = change.find(row);
        if (left != change.end() && left->second < 0)
        {
            ++left->second;
            continue;
        }
        kept.push_back(row);
    }
    HighScoreTable::Entries entered;
    for (const HighScoreTable::Entry& row : ours)
    {
        const auto more = change.find(row);
        if (more->second > 0)
        {
            --more->second;
            entered.push_back(row);
        }
    }
    HighScoreTable::Entries merged;
    merged.reserve(kept.size() + entered.size());
    std::merge(entered.begin(), entered.end(), kept.begin(), kept.end(), std::back_inserter(merged), Higher);
    return merged;
}
} // namespace

HighScoreTable::FileState HighScoreTable::Load(Entries& rows)
{
    rows.clear();
    Stream stream(FileName, false);
    // The stream traces a missing or empty file too. Such a file holds no scores to keep, so it is simply
    // written over; one with content that does not read is moved aside first.
    const bool read = stream.ReadFile();
    if (!read && !HasContent(FileName))
        return FileState::Missing;
    if (!read || !stream.HasMember("highScores"))
        return FileState::Unreadable;

    stream.EnterMember("highScores");
    if (!stream.IsArray())
    {
        Trace::Print("%s: \"highScores\" is %s, not an array of rows", FileName, stream.Describe().c_str());
        return FileState::Unreadable;
    }
    bool unreadableRow = false;
    const int size = static_cast<int>(stream.GetArraySize());
    rows.reserve(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
    {
        stream.EnterElement(i);
        std::string name;
        Score score = 0;
        // A row without a name or a score is an entry of "" or 0; one whose value is there but unreadable would
        // be lost.
        const bool object = stream.IsObject();
        const bool scoreRead = object && (!stream.HasMember("score") || stream.ReadWholeNumber("score", score));
        const bool nameRead = object && (!stream.HasMember("name") || stream.ReadString("name", name));
        if (scoreRead && nameRead)
            rows.emplace_back(score, std::move(name));
        else
        {
            Trace::Print("%s: row %d has no readable %s: %s", FileName, i, scoreRead ? "name" : "score",
                         stream.Describe().c_str());
            unreadableRow = true;
        }
        stream.Pop();
    }
    std::stable_sort(rows.begin(), rows.end(), Higher);
    return unreadableRow ? FileState::Unreadable : FileState::Read;
}

void HighScoreTable::Read()
{
    writable = true;
    known.clear();
    // Every write replaces the file whole by rename, so this sees one game's write or another's, never part of
    // one: it waits for no game.
    const std::optional<FileIdentity> read = Identity();
    if (Load(entries) != FileState::Unreadable)
    {
        known = entries;
        return;
    }
    // Set aside only while no game is replacing it. When another holds it, the write that follows here sets it
    // aside once it has the lock.
    const SaveFileLock lock(FileName);
    if (!lock.AllowsWriting())
        return;
    if (Identity() != read && Load(entries) != FileState::Unreadable)
    {
        // Another game's write took its place meanwhile.
        known = entries;
        return;
    }
    // The file is gone; the rows kept from it are this game's to write.
    writable = SaveFolder::SetAsideUnreadable(FileName);
}

bool HighScoreTable::Write()
{
    if (!writable)
        return false;
    // Entries set from outside may come in any order; the file is highest first.
    std::stable_sort(entries.begin(), entries.end(), Higher);
    // From reading the file to replacing it no other game may write it, or the rows it saves meanwhile are lost.
    // When another game is in the middle of that, this one writes nothing now: its runs stay in memory for the
    // next write, which merges them with that game's. With nothing of its own to add or take out, it does not wait
    // for its turn at all: the file holds all it would write, and a game that leaves is not held up.
    const bool changed = entries != known || !HasContent(FileName);
    const SaveFileLock lock(FileName, changed);
    if (!lock.AllowsWriting())
        return !changed;
    Entries current;
    const FileState state = HasContent(FileName) ? Load(current) : FileState::Missing;
    // Games replace the file whole, so one that has gone or is empty was not another game's: this table is
    // written, as is one in place of a file that does not read, which is kept aside.
    Entries merged = state == FileState::Read ? Merge(entries, known, current) : entries;
    if (state == FileState::Unreadable)
    {
        writable = SaveFolder::SetAsideUnreadable(FileName);
        if (!writable)
            return false;
    }

    Stream stream(FileName, false);
    stream.NewDocument();
    stream.BeginArray("highScores");
    for (const auto& [score, name] : merged)
    {
        stream.AppendObject();
        stream.WriteString("name", name);
        stream.WriteInt64("score", score);
        stream.Pop();
    }
    stream.Pop();
    if (!stream.WriteFile())
        return false;
    entries = merged;
    known = std::move(merged);
    return true;
}

bool HighScoreTable::EarnsPlace(Score score, bool named) const
{
    if (entries.size() >= static_cast<std::size_t>(ShownRows))
        return score > entries[ShownRows - 1].first;
    return named || (!entries.empty() && score > entries.back().first);
}

bool HighScoreTable::IsBest(Score score) const
{
    return entries.empty() || score > entries.front().first;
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

void HighScoreTable::Enter(Score score, const std::string& name)
{
    const auto below =
        std::find_if(entries.begin(), entries.end(), [score](const Entry& row) { return row.first <= score; });
    entries.insert(below, {score, name});
    if (entries.size() > static_cast<std::size_t>(ShownRows))
        entries.pop_back();
}
