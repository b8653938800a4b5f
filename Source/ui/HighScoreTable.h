// The local top-ten table: the runs kept in sys_HighScores.json in the save folder, and the rules by which a
// finished run enters the rows of the leaderboard on screen.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class HighScoreTable
{
public:
    static constexpr const char* FileName = "sys_HighScores.json";
    // What an unreadable file is renamed to, so the next exit does not write over the player's scores.
    static constexpr int ShownRows = 10;

    // Wide enough for any whole number a hand-edited file holds.
    using Score = std::int64_t;
    // Highest score first; one name per score value.
    using Entries = std::map<Score, std::string, std::greater<Score>>;

    // Replaces the entries with the file's. A missing or empty file gives an empty table. A file that does not
    // parse, has no "highScores" array, or holds a row whose score is not a whole number is moved aside first,
    // so that the exit's write cannot lose a row; the rows that could be read are kept. When the file cannot be
    // moved, nothing is written at exit either.
    void Read();
    // Writes every entry, highest first, through the Stream's replace-by-rename; false when nothing was
    // written (also when Read left an unreadable file in place).
    bool Write() const;

    // A run earns a row when it beats a listed score, or when fewer than ten rows are taken and the player
    // gave a name.
    bool EarnsPlace(Score score, bool named) const;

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
    // Enters the run into the entries as the leaderboard shows it: the bottom row's score leaves the table and
    // score takes name (a run that ties an entry replaces that entry's name).
    void Enter(const Placement& placement, Score score, const std::string& name);

    Entries entries;

private:
    bool writable = true;
};
