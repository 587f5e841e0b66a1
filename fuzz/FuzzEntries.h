#pragma once
// The entry points the fuzz targets (fuzz/targets/) and the regression replay test
// (tests/fuzz/) feed inputs to: whatever the bytes, each returns normally.
#include <string>
#include <string_view>

struct FuzzResult {
    /// Empty, or what broke a promise without crashing: an exception that escaped, or a message
    /// that is not one line of valid UTF-8.
    std::string problem;
    /// The input was taken as valid and used (played, run, read); false when it was refused
    /// with a message.
    bool accepted = false;
};

/// Closes the session the template entry keeps between inputs. A process that goes on to make
/// sessions of its own (the regression test) calls it when it is done with the entries: the
/// game's controllers are one per process, and the kept session would still hold them.
void ReleaseFuzzSessions();

/// A level template: loaded as a level's file, then, when it loads, played in a live session
/// for a few frames (spawned, started, left).
FuzzResult FuzzTemplateInput(std::string_view input);
/// The level text table: loaded, then every level's question and win text read.
FuzzResult FuzzTextTableInput(std::string_view input);
/// A headless script: read, then, when it reads, run in a fresh session, shortened (waits and
/// strokes capped), and its report written out.
FuzzResult FuzzScriptInput(std::string_view input);
/// A level shared by `inkguard export`, through the steps of `inkguard import` but its proof
/// (which plays hundreds of trials): read from a file, unpacked, given a free name, stored as a
/// draft and loaded back the same, then shared again and read back the same.
FuzzResult FuzzSharedLevelInput(std::string_view input);
/// The data directory's remote configuration (remote_config.json): fetched over the shipped
/// one, activated, and the cool-down read as the game reads it at start, then read again from
/// the activated values a next run finds; the same bytes also as those activated values.
FuzzResult FuzzRemoteConfigInput(std::string_view input);
/// settings.json: its physics section and the ad network's settings.
FuzzResult FuzzSettingsInput(std::string_view input);
/// The size an SVG document declares.
FuzzResult FuzzSvgSizeInput(std::string_view input);
