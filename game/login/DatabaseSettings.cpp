/*
 * Turns the program's named settings into a checked DatabaseSettings value. Declare registers each
 * name with its default, the environment may then override it, and From reads the results back,
 * throwing on a number outside its range. The names are repeated as text in Declare and From, so
 * the two must be changed together.
 */
#include "game/login/DatabaseSettings.h"

#include <cstdint>
#include <limits>
#include <string>

namespace {

// The value is never part of the message: it may be a secret typed in the wrong field.
int64_t Ranged(const engine::Settings& s, const char* name, int64_t low, int64_t high) {
    int64_t v = s.GetInt(name);
    if (v < low || v > high) {
        throw engine::SettingsError("setting '" + std::string(name) + "' must be from " + std::to_string(low) + " to " +
                                    std::to_string(high));
    }
    return v;
}

unsigned Count(const engine::Settings& s, const char* name) {
    // The upper limit is that of unsigned, so the cast cannot wrap a large or negative input into
    // a different timeout.
    return static_cast<unsigned>(Ranged(s, name, 0, std::numeric_limits<unsigned>::max()));
}

double Seconds(const engine::Settings& s, const char* name) {
    double v = s.GetDouble(name);
    // Written as a negated comparison so that NaN is refused too; v < 0 would let it through.
    if (!(v >= 0)) throw engine::SettingsError("setting '" + std::string(name) + "' must not be negative");
    return v;
}

}  // namespace

void DatabaseSettings::Declare(engine::Settings& s) {
    // A default-constructed object supplies the defaults, which keeps them in the struct alone.
    const DatabaseSettings d;
    s.Declare("dbHost", d.host, "database host");
    s.Declare("dbPort", int64_t{d.port}, "database port");
    s.Declare("dbName", d.database, "database name");
    s.Declare("dbUser", d.user, "database user");
    // The last argument marks the setting as secret.
    s.Declare("dbPassword", d.password, "database password", true);
    s.Declare("dbConnectTimeout", int64_t{d.connectTimeoutSeconds}, "seconds to connect to the database");
    s.Declare("dbReadTimeout", int64_t{d.readTimeoutSeconds}, "seconds to wait for a database answer");
    s.Declare("dbWriteTimeout", int64_t{d.writeTimeoutSeconds}, "seconds to send to the database");
    s.Declare("dbReuseConnections", d.reuseConnections,
              "keep an idle database connection per thread (false opens one per statement)");
    s.Declare("dbRetryCap", d.retryBackoffCapSeconds, "longest seconds between two retries of a failed write");
    s.Declare("dbAccountWait", d.accountWaitSeconds, "seconds a read of an account waits for its queued writes");
    s.Declare("dbDrainTimeout", d.drainTimeoutSeconds, "seconds the shutdown waits for queued writes");
    s.Declare("dbReaders", int64_t{d.readerThreads}, "database reader threads");
}

DatabaseSettings DatabaseSettings::From(const engine::Settings& s) {
    // Fields without a setting, such as characterSet, keep the default they get here.
    DatabaseSettings d;
    d.host = s.GetString("dbHost");
    d.port = static_cast<unsigned>(Ranged(s, "dbPort", 0, 65535));
    d.database = s.GetString("dbName");
    d.user = s.GetString("dbUser");
    d.password = s.GetString("dbPassword");
    d.connectTimeoutSeconds = Count(s, "dbConnectTimeout");
    d.readTimeoutSeconds = Count(s, "dbReadTimeout");
    d.writeTimeoutSeconds = Count(s, "dbWriteTimeout");
    d.reuseConnections = s.GetBool("dbReuseConnections");
    d.retryBackoffCapSeconds = Seconds(s, "dbRetryCap");
    d.accountWaitSeconds = Seconds(s, "dbAccountWait");
    d.drainTimeoutSeconds = Seconds(s, "dbDrainTimeout");
    // At least one reader is required, and the cap of 256 makes the narrowing to int harmless.
    d.readerThreads = static_cast<int>(Ranged(s, "dbReaders", 1, 256));
    return d;
}

DatabaseSettings DatabaseSettings::FromEnvironment() {
    engine::Settings s;
    // Declaring comes first, so that every name From asks for exists even when the environment
    // sets none of them.
    Declare(s);
    s.LoadEnvironment();
    return From(s);
}

// Only this exact spelling is replaced; other host names and addresses pass through unchanged.
std::string DatabaseSettings::ConnectHost() const { return host == "localhost" ? "127.0.0.1" : host; }
