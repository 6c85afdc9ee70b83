// The commands on the raw store, through the store's own calls: dump, get, set, unset, post, event, export and
// import.
// They bypass the library: no event is posted and no value is checked, which is what inspecting and
// repairing a store needs.
#pragma once

#include <string>
#include <vector>

#include "session.hpp"

namespace axctl {

int command_dump(const std::vector<std::string> &words, const Options &o);
int command_get(const std::vector<std::string> &words, const Options &o);
int command_set(const std::vector<std::string> &words, const Options &o);
int command_unset(const std::vector<std::string> &words, const Options &o);
// An event posted as a platform service publishes its state, with none of the library's fan-out.
int command_post(const std::vector<std::string> &words, const Options &o);
int command_event(const std::vector<std::string> &words, const Options &o);
int command_export(const std::vector<std::string> &words, const Options &o);
int command_import(const std::vector<std::string> &words, const Options &o);

}  // namespace axctl
