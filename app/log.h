// Import protocols: named lists of coded messages that readers and importers collect while they work.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One message of a protocol.
struct LOG_ENTRY {
  std::int64_t time = 0;  // local date and time when added, seconds since 1970
  std::string description;
  std::int64_t kind = 0;  // 1 information, 2 error, 4 warning, 16 success; a bit mask
  std::string code;
  std::string component;
  std::string title;
  std::string extra;
};

// A protocol: its entries in the order added (or by time after a filtered copy).
struct LOG_PROTOCOL {
  std::vector<LOG_ENTRY> entries;
};

// Operation 0: 1 when the protocol exists, else 0; 1: creates an empty protocol or empties the
// existing one, 1; 2: removes it, 1, or 0 when absent; other operations 0.
std::int64_t logRegistry(int operation, const std::string& name);
// The protocol of a name, or nullptr.
LOG_PROTOCOL* logProtocol(const std::string& name);
// Creates or empties a protocol; 1.
std::int64_t logCreate(const std::string& name);
// Appends an entry stamped with the current time; 0 (nothing added) when the protocol does not exist.
std::int64_t logAdd(const std::string& name, const std::string& description, std::int64_t kind,
                    const std::string& title, const std::string& code = "", const std::string& component = "",
                    const std::string& extra = "");
// Entries whose kind shares a bit with the mask; 0 for mask 0 and for a missing protocol.
std::int64_t logCount(const std::string& name, std::int64_t kindMask);
// Appends the matching source entries to the target (created when missing), then sorts the target
// by time (stable). A mask below 1 takes every kind; a non-empty filter must contain the entry's
// code, component or extra text. 0 when the source does not exist.
std::int64_t logCopy(const std::string& source, const std::string& target, std::int64_t kindMask,
                     const std::string& codeFilter, const std::string& componentFilter,
                     const std::string& extraFilter);
// Appends all source entries to the target (created when missing) in source order; 0 without source.
std::int64_t logCopyAll(const std::string& source, const std::string& target);
// Removes all entries; 0 when the protocol does not exist.
std::int64_t logClear(const std::string& name);

// The decision of the protocol panel (app/log_page), posted to the main window as custom event
// 0x10001 with object 9 (continue) or 8 (cancel); it reaches the page that opened the panel.
constexpr std::int64_t kLogDecisionEvent = 0x10001;
constexpr std::int64_t kLogContinue = 9;
constexpr std::int64_t kLogCancel = 8;
