#pragma once
// Replacing files off the frame. Saves the game makes while it is played (the
// continue point, key bindings, language, settings) are queued here and
// written by one writer thread, one at a time, in the order they were asked
// for, each exactly as files::write_atomic writes it: a crash or a kill at
// any moment leaves every file either as it was or as one of its queued
// versions, and the files written are always a prefix of the queue.
//
// Reading a file with a write still queued waits for that write first
// (files::read and files::exists do), so a read never sees older content
// than the last save asked for. flush_writes() waits for the whole queue; the
// app calls it when it ends, and the queue also drains when the process
// exits normally.
//
// The queue is the process's, like the file system under it: two trees that
// save the same file are ordered against each other too. In a browser page
// (files in memory, file calls run by the page's thread) a queued write
// happens at once.

#include <filesystem>
#include <string>

namespace rw::files {

// What a failed queued write says: write_atomic's one error line, or nothing
// (for saves whose failure the game ignores on purpose).
enum class WriteReport { Errors, Quiet };

void write_atomic_later(const std::filesystem::path& path, std::string data,
                        WriteReport report = WriteReport::Errors);

// Blocks until every write queued so far has finished (written or failed).
void flush_writes();

// Blocks until no write of `path` is queued or under way. Cheap when nothing
// is queued.
void wait_for_writes_of(const std::filesystem::path& path);

} // namespace rw::files
