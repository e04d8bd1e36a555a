/*
 * Opens a client library session from the settings and runs SQL on it. Parameterized statements go
 * through a DbCursor, while transaction control is sent as plain text. Failures become DbError
 * carrying the error number and SQLSTATE but not the server's message. The object owns the session
 * handle from Open until its destructor closes it.
 */
#include "game/login/DbConnection.h"

#include <mysql.h>

#include "game/login/DbError.h"

std::unique_ptr<DbConnection> DbConnection::Open(const DatabaseSettings& settings) {
    MYSQL* m = mysql_init(nullptr);
    if (!m) throw DbError("Failed to connect to the database (out of memory)", 2008, "HY000", true);
    // Without this the client would use a Unix socket for the host name localhost and ignore the
    // port. Options must be set before mysql_real_connect, which is when they are applied.
    const unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(m, MYSQL_OPT_PROTOCOL, &protocol);
    mysql_optionsv(m, MYSQL_OPT_CONNECT_TIMEOUT, &settings.connectTimeoutSeconds);
    mysql_optionsv(m, MYSQL_OPT_READ_TIMEOUT, &settings.readTimeoutSeconds);
    mysql_optionsv(m, MYSQL_OPT_WRITE_TIMEOUT, &settings.writeTimeoutSeconds);
    mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, settings.characterSet.c_str());
    const std::string host = settings.ConnectHost();
    if (!mysql_real_connect(m, host.c_str(), settings.user.c_str(), settings.password.c_str(),
                            settings.database.c_str(), settings.port, nullptr, 0)) {
        // The settings stay out of the text: the server's message names the user and host.
        const unsigned number = mysql_errno(m);
        // Both the number and the state live in the handle, so they are copied before mysql_close
        // frees it.
        const std::string state = mysql_sqlstate(m);
        mysql_close(m);
        throw DbError(
            "Failed to connect to the database (error " + std::to_string(number) + ", SQLSTATE " + state + ")", number,
            state, true);
    }
    return std::unique_ptr<DbConnection>(new DbConnection(m));
}

DbConnection::~DbConnection() { mysql_close(mysql_); }

// The cursor's statement works on this session, so keep the connection open while the cursor is in
// use.
DbCursor DbConnection::Run(std::string_view sql, const DbParameters& parameters) {
    return DbCursor(mysql_, sql, parameters);
}

uint64_t DbConnection::ExecuteNonQuery(std::string_view sql, const DbParameters& parameters) {
    DbCursor cursor = Run(sql, parameters);
    return cursor.affectedRows();
}

// For fixed statements that return no rows: no result is fetched here, and an unread one would
// block the next command. The SQL goes into the error text, so it must hold no values.
void DbConnection::Plain(const char* sql) {
    if (mysql_query(mysql_, sql) != 0) {
        const unsigned number = mysql_errno(mysql_);
        const std::string state = mysql_sqlstate(mysql_);
        throw DbError(std::string("Failed to execute query ") + sql + " (error " + std::to_string(number) +
                          ", SQLSTATE " + state + ")",
                      number, state, DbError::IsTransient(number));
    }
}

void DbConnection::Begin() { Plain("START TRANSACTION"); }
void DbConnection::Commit() { Plain("COMMIT"); }

void DbConnection::Rollback() noexcept { mysql_query(mysql_, "ROLLBACK"); }

bool DbConnection::Reset() { return mysql_reset_connection(mysql_) == 0; }

unsigned long DbConnection::serverThreadId() const { return mysql_thread_id(mysql_); }
