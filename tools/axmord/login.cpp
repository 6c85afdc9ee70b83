/*
 * Decides one login from the settings store and the access file. check_login opens a context,
 * takes the write lock and reads the stored delay; check_credentials then compares the password,
 * and only after that does the delay count, so the work is the same with or without one. The
 * failure count and the delay are kept in the store rather than in memory, so all logins share
 * them.
 */
#include "login.hpp"

#include <axmor.h>
#include <crypt.h>

#include <memory>
#include <vector>

#include "sessions.hpp"

namespace axmord {

namespace {

// A hash of nothing anyone knows, crypted for a user without an account, so that an unknown user takes
// as long as a known one.
constexpr char kNoAccountHash[] = "$6$axmordnoaccount$";

// crypt_r keeps its state in the caller's block, so logins on several threads do not disturb each
// other; the block is large, hence the heap. A failed crypt gives null or a text beginning with
// "*", which the test for "$" keeps from ever matching.
bool crypt_matches(const std::string &password, const std::string &hash) {
    auto data = std::make_unique<crypt_data>();
    const char *result = ::crypt_r(password.c_str(), hash.c_str(), data.get());
    return result && result[0] == '$' && same_secret(result, hash);
}

// A failed read and an empty value look alike here, so callers must take empty as not set.
std::string read_text(PXCTX *ctx, int (*getter)(PXCTX *, char *, size_t)) {
    std::vector<char> buf(256, '\0');
    if (getter(ctx, buf.data(), buf.size()) != AX_OK) return {};
    return buf.data();
}

class Context {
public:
    Context() {
        if (!Ax_Init(&ctx)) ctx = nullptr;
    }
    ~Context() {
        if (ctx) Ax_Free(ctx);
    }
    Context(const Context &) = delete;
    Context &operator=(const Context &) = delete;
    PXCTX *get() const { return ctx; }

private:
    PXCTX *ctx = nullptr;
};

// The one who logs in, or none; every path costs one crypt and one comparison with the administrator's
// password.
std::optional<Identity> check_credentials(PXCTX *ctx, const AccessList &access, const std::string &user,
                                          const std::string &password) {
    const std::string admin_user = read_text(ctx, Ax_GetAdminUserName);
    const std::string admin_password = read_text(ctx, Ax_GetAdminPasswordRaw);
    const Account *account = access.account(user);
    // The crypt stands first in the condition: with account tested first, an unknown user would
    // skip it and be answered sooner.
    const bool account_ok = crypt_matches(password, account ? account->hash : kNoAccountHash) && account;
    const bool is_admin = !admin_user.empty() && same_secret(admin_user, user);
    const bool admin_ok = same_secret(admin_password, password) && !admin_password.empty();
    // The administrator's name wins over an account of the same name, whose own hash then counts
    // for nothing.
    if (is_admin) {
        if (!admin_ok) return std::nullopt;
        return Identity{user, &access.admin_role()};
    }
    if (!account_ok) return std::nullopt;
    return Identity{user, access.role(account->role)};
}

}  // namespace

LoginResult check_login(const AccessList &access, const LoginPolicy &policy, const std::string &user,
                        const std::string &password, std::time_t now) {
    LoginResult result;
    Context ctx;
    if (!ctx.get() || Ax_WriteLock(ctx.get()) != AX_OK) {
        result.outcome = LoginOutcome::StoreFailed;
        result.reason = "the settings store cannot be locked";
        return result;
    }
    int64_t expiration_value = 0;
    int64_t *expiration = &expiration_value;
    if (Ax_GetAdminAuthDelayExpiration(ctx.get(), &expiration) != AX_OK) expiration = nullptr;
    // A delay stored as 1300 still holds at 1299 and is over at 1300.
    const bool delayed = expiration && *expiration > now;
    const std::optional<Identity> identity = check_credentials(ctx.get(), access, user, password);
    // The count and the stored time stay as they are, so tries during the delay do not lengthen
    // it.
    if (delayed) {
        result.reason = "logins are delayed after failed attempts";
        return result;
    }
    int32_t attempts = 0;
    // A non-null expiration is by now a delay already over. With a limit of 5 and a stored count
    // of 5, the next failure is then written as 1, not 6.
    if (Ax_GetAdminAuthFailedAttempts(ctx.get(), &attempts) != AX_OK || expiration) attempts = 0;
    if (identity) {
        // A delay that has passed ends here too, as does the count.
        if ((attempts != 0 || expiration) && (Ax_SetAdminAuthFailedAttempts(ctx.get(), 0) != AX_OK ||
                                              Ax_SetAdminAuthDelayExpiration(ctx.get(), nullptr) != AX_OK)) {
            result.outcome = LoginOutcome::StoreFailed;
            result.reason = "the failed-login count cannot be reset";
            return result;
        }
        result.outcome = LoginOutcome::Accepted;
        result.identity = *identity;
        return result;
    }
    // A delay that has passed gives a fresh count: the failure after it is the first of the next round,
    // and the passed delay is cleared with it.
    int32_t limit = 0;
    if (Ax_GetAdminAuthFailedLimit(ctx.get(), &limit) != AX_OK || limit <= 0)
        limit = static_cast<int32_t>(policy.fallback_limit);
    attempts = attempts < INT32_MAX ? attempts + 1 : attempts;
    result.reason = "wrong user name or password";
    if (Ax_SetAdminAuthFailedAttempts(ctx.get(), attempts) != AX_OK) {
        result.outcome = LoginOutcome::StoreFailed;
        result.reason = "the failed-login count cannot be stored";
        return result;
    }
    // Skipped at the limit, as the block below overwrites the old time. That happens with a limit
    // of 1, where the first failure already starts a new delay.
    if (attempts < limit && expiration && Ax_SetAdminAuthDelayExpiration(ctx.get(), nullptr) != AX_OK) {
        result.outcome = LoginOutcome::StoreFailed;
        result.reason = "the passed login delay cannot be cleared";
        return result;
    }
    if (attempts >= limit) {
        const int64_t until = static_cast<int64_t>(now) + policy.delay_seconds;
        if (Ax_SetAdminAuthDelayExpiration(ctx.get(), &until) != AX_OK) {
            result.outcome = LoginOutcome::StoreFailed;
            result.reason = "the login delay cannot be stored";
            return result;
        }
        result.reason = "wrong user name or password; logins delayed for " + std::to_string(policy.delay_seconds) + " s";
    }
    return result;
}

}  // namespace axmord
