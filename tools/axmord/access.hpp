// Who may call what: the access file's roles (glob patterns on method names, and the right to secrets)
// and its accounts (a user, a role and a crypt(3) hash).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace axmord {

struct Role {
    std::string name;
    std::vector<std::string> patterns;  // on the method name without "Ax_"
    bool secrets = false;               // may receive the values of secrets
};

struct Account {
    std::string user;
    std::string role;
    std::string hash;  // crypt(3): "$6$...", "$y$...", never a clear password
};

class AccessList {
public:
    // Lines: "role NAME [secrets] PATTERN...", "user NAME ROLE HASH"; blank lines and "#" comments are
    // skipped. Returns an empty text, or the line and what is wrong with it.
    std::string parse(std::string_view text);
    std::string load(const std::string &path);

    const Role *role(std::string_view name) const;
    const Account *account(std::string_view user) const;
    static bool allows(const Role &role, std::string_view method);

    // The administrator's role: the file's "admin", or every method with secrets when it has none.
    const Role &admin_role() const;

private:
    std::vector<Role> roles;
    std::vector<Account> accounts;
    Role builtin_admin{"admin", {"*"}, true};
};

}  // namespace axmord
