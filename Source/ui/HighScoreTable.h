// The local high-score table: the runs kept in sys_HighScores.json in the save folder, and the rules by which a
// finished run enters the rows of the leaderboard on screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class HighScoreTable
{
public:
    static constexpr const char* FileName = "sys_HighScores.json";
    // The leaderboard shows the ten best rows; the table keeps every row the file has.
    static constexpr int ShownRows = 10;

    // Wide enough for any whole number a hand-edited file holds.
    using Score = std::int64_t;
    using Entry = std::pair<Score, std::string>;
    // Highest score first; rows of equal score in the order they were set.
    using Entries = std::vector<Entry>;

    // Replaces the entries with the file's. A missing or empty file gives an empty table. A file that does not
    // parse, has no "highScores" array, or holds a row whose score or name cannot be read is moved aside
    // first, so that no write can lose a row; the rows that could be read are kept. When the file cannot be
    // moved, nothing is written either. Only moving a file aside takes the file's lock (SaveFileLock): writes
    // replace the file whole, so a read needs none.
    void Read();
    // Reads the file again and writes it back with this game's changes since it last read or wrote it (runs
    // entered, rows that left the table), so that a game beside it on the same save folder loses nothing;
    // written through the Stream's replace-by-rename. Holds the file's lock throughout, so games saving at once
    // take turns. False when this game's changes were not written, among others when another game kept the lock
    // past a short wait: they stay for the next Write. With no changes, another game's turn is not waited for.
    bool Write();

    // A run earns a row when it beats a row the leaderboard shows, or when fewer than ten rows are taken and the
    // player gave a name.
    bool EarnsPlace(Score score, bool named) const;
    // Whether the run would be the table's best.
    bool IsBest(Score score) const;

    // Where a saved run goes on the leaderboard. rowScores are the rows on screen, top first; a placeholder row
    // has no score.
    struct Placement
    {
        // The score of the bottom row, which leaves the screen (none when it was a placeholder).
        std::optional<Score> droppedScore;
        // Rows [firstMoved, rowScores.size() - 1) slide down one place.
        int firstMoved = 0;
        // The new row's index; equal to firstMoved.
        int newRow = 0;
    };
    // Rows whose score equals the run's slide down too, so the new run shows above them.
    static Placement Place(const std::vector<std::optional<Score>>& rowScores, Score score);
    // Enters the run as the leaderboard shows it: above the rows of equal score, and when the board was full
    // (ten rows or more) its bottom row, the table's lowest, leaves the table.
    void Enter(Score score, const std::string& name);

    Entries entries;

private:
    enum class FileState
    {
        Missing, // no file, or an empty one: no scores to keep
        Read,
        Unreadable,
    };
    // The rows of the file as it is now, highest first; an unreadable one is traced, its readable rows given.
    static FileState Load(Entries& rows);

    // The rows as this game last read or wrote the file: what the file holds now beyond them was written by
    // another game, what it lacks of them another game took out.
    Entries known;
    bool writable = true;
};
