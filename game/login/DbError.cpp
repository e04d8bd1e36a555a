#include "game/login/DbError.h"

bool DbError::IsTransient(unsigned errorNumber) {
    switch (errorNumber) {
        case 1040:  // too many connections
        case 1053:  // server shutdown in progress
        case 1205:  // lock wait timeout
        case 1213:  // deadlock
        case 1927:  // connection killed
        case 2002:  // cannot connect (socket)
        case 2003:  // cannot connect (TCP): refused
        case 2006:  // server has gone away
        case 2013:  // lost connection during query
        case 2055:  // lost connection (extended)
            return true;
        default: return false;
    }
}
