#pragma once

#include <stdexcept>
#include <string>

// Failures of the database layer. Their texts hold the SQL, the error number
// and the SQLSTATE only: never a value, the server's message (a duplicate key
// quotes its value) or a connection setting.
class DbError : public std::runtime_error {
public:
    DbError(const std::string& what, unsigned errorNumber, std::string sqlState, bool transient)
        : std::runtime_error(what), errorNumber_(errorNumber), sqlState_(std::move(sqlState)), transient_(transient) {}

    unsigned errorNumber() const { return errorNumber_; }
    const std::string& sqlState() const { return sqlState_; }
    // A lost or refused connection, a server going away, a deadlock: running
    // the same work again later may succeed.
    bool transient() const { return transient_; }

    // The server and client error numbers that a retry can cure.
    static bool IsTransient(unsigned errorNumber);

private:
    unsigned errorNumber_;
    std::string sqlState_;
    bool transient_;
};

// The database is known to be down: the call failed at once, without a connect wait.
class DbUnavailableError : public DbError {
public:
    DbUnavailableError() : DbError("database unavailable", 2003, "HY000", true) {}
};

// A read of an account's data waited past its bound for that account's queued writes.
class DbPendingWritesError : public DbError {
public:
    explicit DbPendingWritesError(long long userNo)
        : DbError("queued writes of account " + std::to_string(userNo) + " still pending", 0, "HY000", true) {}
};

// The statement is wrong before it is sent (a parameter missing from the list)
// or a result does not have the type asked for.
class DbUsageError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};
