/*
 * Reads role and user lines into two lists and answers lookups by searching them from the front.
 * Roles are matched to users only after the last line, so a user line may come before its role.
 * The pointers that lookups return point into those lists and hold only until another parse adds
 * to them.
 */
#include "access.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "journal.hpp"

namespace axmord {

namespace {

std::vector<std::string> split(const std::string &line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// A crypt(3) hash names its method between dollar signs: "$6$salt$hash", "$y$j9T$salt$hash".
bool looks_like_hash(const std::string &text) {
    // Checks the shape only: "$6$" is too short, "$6$x" passes.
    return text.size() > 3 && text[0] == '$' && text.find('$', 1) != std::string::npos;
}

}  // namespace

// Adds to what the lists already hold, so parsing a second text that repeats a name fails. The
// entries read before an error stay in place.
std::string AccessList::parse(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::size_t number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::vector<std::string> words = split(line);
        // Words read with >> are never empty, so words[0][0] exists once the list is not empty.
        if (words.empty() || words[0][0] == '#') continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (words[0] == "role" && words.size() >= 2) {
            if (role(words[1])) return where + "role " + words[1] + " is given twice";
            Role r{words[1], {}, false};
            for (std::size_t i = 2; i < words.size(); ++i) {
                // The word "secrets" is the flag at any place after the name, so it cannot serve
                // as a pattern.
                if (words[i] == "secrets") r.secrets = true;
                else r.patterns.push_back(words[i]);
            }
            roles.push_back(std::move(r));
        } else if (words[0] == "user" && words.size() == 4) {
            if (account(words[1])) return where + "user " + words[1] + " is given twice";
            if (!looks_like_hash(words[3])) return where + "the password of " + words[1] + " is not a crypt(3) hash";
            accounts.push_back({words[1], words[2], words[3]});
        } else {
            return where + "expected \"role NAME [secrets] PATTERN...\" or \"user NAME ROLE HASH\"";
        }
    }
    for (const Account &a : accounts)
        if (!role(a.role)) return "user " + a.user + " has the role " + a.role + ", which no role line gives";
    return {};
}

std::string AccessList::load(const std::string &path) {
    std::ifstream in(path);
    if (!in) return "cannot read the access file " + path;
    std::ostringstream text;
    text << in.rdbuf();
    const std::string error = parse(text.str());
    return error.empty() ? error : path + ": " + error;
}

const Role *AccessList::role(std::string_view name) const {
    const auto it = std::find_if(roles.begin(), roles.end(), [&](const Role &r) { return r.name == name; });
    return it == roles.end() ? nullptr : &*it;
}

const Account *AccessList::account(std::string_view user) const {
    const auto it = std::find_if(accounts.begin(), accounts.end(), [&](const Account &a) { return a.user == user; });
    return it == accounts.end() ? nullptr : &*it;
}

bool AccessList::allows(const Role &role, std::string_view method) {
    // A role of no pattern allows nothing, where the journal's "no pattern" means every event.
    return !role.patterns.empty() && axctl::matches_any(role.patterns, std::string(method));
}

// A role named "admin" in the file replaces the built-in one entirely, even when it allows less.
const Role &AccessList::admin_role() const {
    const Role *r = role("admin");
    return r ? *r : builtin_admin;
}

}  // namespace axmord
