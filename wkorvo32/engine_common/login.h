// Logging in where the server wants a password that none of the engine's
// own sources (password files, option files, the environment) gave: the
// engines ask the user through the library's login dialog (login/), and
// keep what was typed only while the connection needs it.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace korvo {

// A password, held in memory of its own: kept out of core dumps and swap
// where the platform allows, and wiped when it is cleared or goes.
class Secret {
public:
    static constexpr size_t kCapacity = 1024;  // bytes, the terminator included

    Secret();
    ~Secret();
    Secret(const Secret &) = delete;
    Secret &operator=(const Secret &) = delete;

    // Texts longer than the capacity are refused: false, and nothing held.
    bool Assign(const char *text, size_t length);
    void Clear();
    bool empty() const { return length_ == 0; }
    size_t size() const { return length_; }
    const char *c_str() const { return data_; }
    // The block for a dialog to copy the typed text into, with its size.
    char *buffer() { return data_; }
    void Settle();  // after writing into buffer(): takes the length

private:
    char *data_;
    size_t length_ = 0;
};

// Overwrites a text in place, in a way the compiler cannot drop.
void Wipe(void *data, size_t size);
void Wipe(std::string &text);

// What the login dialog shows, and what it hands back.
struct LoginRequest {
    const char *engine = "";  // "PostgreSQL"
    std::string server;       // host and port as connected: "db1:5432"
    std::string database;
    bool encrypted = false;
    std::string user;     // in: the user the engine would log in as; out: as typed
    std::string message;  // the server's refusal of the last try, or a note; empty at first
};

// Shows the dialog, owned by the active window, until OK or Cancel.  True
// on OK with request.user and password filled in; false on Cancel, or
// where no dialog can be shown (the password is then left empty).
using LoginPrompt = bool (*)(LoginRequest &request, Secret &password);

// The prompt the front hands to the engines: the login dialog where the
// library has one (login/ registers it as the library loads), else null.
LoginPrompt LoginDialog();
void RegisterLoginDialog(LoginPrompt prompt);

// The tries a connection makes with typed passwords before it gives up,
// and the text of a login the user cancelled.
constexpr int kPasswordTries = 3;
inline constexpr const char kNoPasswordGiven[] = "no password was given";

// How the hosts of one name are logged in to: the password the name gave
// or the user typed (held apart from the other settings, so that no copy
// of it is left behind), and the refusals of typed ones so far.
struct LoginState {
    LoginPrompt prompt = nullptr;
    std::shared_ptr<Secret> password;
    bool typed = false;
    std::string user;  // as typed into the dialog, else the name's; empty: the engine's default
    int refusals = 0;
    // The time the user spent in the dialog, which no bound on the
    // network's waits counts.
    std::chrono::steady_clock::duration asking{};
};

// Asks through the state's prompt, adding the time it took to `asking`.
inline bool AskForPassword(LoginState &login, LoginRequest &request, Secret &password) {
    auto start = std::chrono::steady_clock::now();
    bool given = login.prompt(request, password);
    login.asking += std::chrono::steady_clock::now() - start;
    return given;
}

}  // namespace korvo
