/*
 * Keeps allocation records in a ring of doubly linked nodes around a sentinel node, with every
 * node, string and frame array taken from malloc and given back with free. Attach counts
 * attachments and builds the sentinel on the first one. Record appends a node holding copies of
 * the file name and call stack. WriteReport writes one CSV row per node, then frees every node and
 * empties the ring. Detach, on the last attachment, calls WriteReport and frees the sentinel, and
 * is registered with atexit when the static attachment is made.
 */
#include "core/LeakTracker.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

struct LeakTracker::Node
{
    // The sentinel's previous is the newest record and its next is the oldest; an empty ring has
    // both pointing back at the sentinel.
    Node* previous;
    Node* next;
    std::uint64_t address;
    char* file;
    std::uint32_t line;
    std::uint64_t bytes;
    Frame* callStack;
};

namespace
{
struct TrackerState
{
    // Balances Attach against Detach; only the 0-to-1 and 1-to-0 steps create or destroy the
    // sentinel.
    int attachments = 0;
    // Number of nodes in the ring, excluding the sentinel; WriteReport sets it back to 0.
    int count = 0;
};

TrackerState state;
// The ring's sentinel; null while no tracker exists.
void* sentinelStorage = nullptr;

// length excludes the terminator, so length + 1 bytes are taken; returns null when malloc fails,
// and callers store that null.
char* CopyString(const char* text, int length)
{
    char* copy = static_cast<char*>(std::malloc(static_cast<std::size_t>(length) + 1));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text, static_cast<std::size_t>(length));
    copy[length] = '\0';
    return copy;
}

// Attached before main runs, detached at exit, so the tracker outlives every engine object.
struct StaticAttachment
{
    StaticAttachment()
    {
        LeakTracker::Attach();
        std::atexit(LeakTracker::Detach);
    }
} staticAttachment;
} // namespace

namespace
{
LeakTracker::Frame* NewFrames(const LeakTracker::Frame (&source)[LeakTracker::kFrames])
{
    auto* frames = static_cast<LeakTracker::Frame*>(std::malloc(sizeof(LeakTracker::Frame) * LeakTracker::kFrames));
    if (!frames)
        return nullptr;
    for (int i = 0; i < LeakTracker::kFrames; ++i)
    {
        // A null function name is stored as an empty copy, so the report has no null to print.
        const char* function = source[i].function ? source[i].function : "";
        const int length = static_cast<int>(std::strlen(function));
        frames[i] = {CopyString(function, length), source[i].line, length};
    }
    return frames;
}
} // namespace

void LeakTracker::Attach()
{
    // The post-increment means the test sees the old count, so only the first attachment builds a
    // sentinel.
    if (state.attachments++ == 0 && !sentinelStorage)
    {
        Node* sentinel = static_cast<Node*>(std::malloc(sizeof(Node)));
        if (!sentinel)
            throw std::bad_alloc();
        // Zeroing leaves the sentinel's file and callStack null, so it is never taken for a
        // record.
        std::memset(sentinel, 0, sizeof(Node));
        sentinel->previous = sentinel;
        sentinel->next = sentinel;
        sentinelStorage = sentinel;
    }
}

void LeakTracker::Detach()
{
    // A Detach with no attachment left returns at once, so an extra call never frees or reports
    // twice.
    if (state.attachments == 0 || --state.attachments > 0)
        return;
    WriteReport();
    std::free(sentinelStorage);
    sentinelStorage = nullptr;
}

void LeakTracker::Record(std::uint64_t address, const char* file, std::uint32_t line, std::uint64_t bytes,
                         const Frame (&callStack)[kFrames])
{
    Node* sentinel = static_cast<Node*>(sentinelStorage);
    if (!sentinel)
        return;
    Node* node = static_cast<Node*>(std::malloc(sizeof(Node)));
    // When malloc fails the record is dropped without a trace, and count stays as it was.
    if (!node)
        return;
    const char* fileName = file ? file : "";
    node->address = address;
    node->file = CopyString(fileName, static_cast<int>(std::strlen(fileName)));
    node->line = line;
    node->bytes = bytes;
    // Null when malloc fails; FreeNode and WriteReport both test for it before reading frames.
    node->callStack = NewFrames(callStack);
    // Newest at the back, so the report lists the oldest first.
    node->next = sentinel;
    node->previous = sentinel->previous;
    sentinel->previous->next = node;
    sentinel->previous = node;
    ++state.count;
}

int LeakTracker::RecordCount()
{
    return state.count;
}

void LeakTracker::FreeNode(Node* node)
{
    if (node->callStack)
    {
        for (int i = 0; i < kFrames; ++i)
            std::free(const_cast<char*>(node->callStack[i].function));
        std::free(node->callStack);
    }
    std::free(node->file);
    std::free(node);
}

void LeakTracker::WriteReport(const char* reportPath)
{
    Node* sentinel = static_cast<Node*>(sentinelStorage);
    if (!sentinel)
        return;
    // The file is opened only when records exist, so a run with none leaves any earlier report
    // untouched; the nodes are freed either way.
    std::FILE* report = state.count > 0 ? std::fopen(reportPath, "wb") : nullptr;
    if (report)
        std::fputs("Message, File, Line, Bytes, Address, AdditionalInfo, Call Stack\n", report);
    for (Node* node = sentinel->next; node != sentinel;)
    {
        if (report)
        {
            std::fprintf(report, "Memory Leak,%s,%" PRIu32 ",%" PRIu64 ",0x%llx,,", node->file ? node->file : "",
                         node->line, node->bytes, static_cast<unsigned long long>(node->address));
            for (int i = 0; i < kFrames && node->callStack; ++i)
            {
                const Frame& frame = node->callStack[i];
                std::fprintf(report, "\"%s(%" PRIu32 ")\"->", frame.function ? frame.function : "", frame.line);
            }
            std::fputs(", \n", report);
        }
        // next is read before FreeNode releases the node it lives in.
        Node* next = node->next;
        FreeNode(node);
        node = next;
    }
    // Returns the ring to its empty shape so later Records link to the sentinel again.
    sentinel->next = sentinel;
    sentinel->previous = sentinel;
    state.count = 0;
    if (report)
        std::fclose(report);
}
