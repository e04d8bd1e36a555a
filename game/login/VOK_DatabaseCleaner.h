#pragma once

#include <cstdint>

#include "game/login/VOK_Tmpl_DatabaseCleaner.h"

// Prunes inactive, banned and empty accounts at server start. Table names come
// from the deployment's settings, so each is checked and quoted; one invalid
// name refuses the whole run before anything is deleted.
class VOK_DatabaseCleaner {
public:
    // Returns the prune count (an account may count twice); none: inactive or missing settings.
    static int32_t Prune(const VOK_Tmpl_DatabaseCleaner* settings);
    // Deletes the account's rows from the configured tables, its characters and the account.
    static void Cleanup(int64_t UserNo, const VOK_Tmpl_DatabaseCleaner& settings);

private:
    static void CheckTableNames(const VOK_Tmpl_DatabaseCleaner& settings);
};
