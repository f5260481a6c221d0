/*
 * Judges an error by its first status code alone; any code not listed counts as leaving the
 * attachment in use.
 */
#include "data/fb/ConnectionLoss.h"

#include <ibase.h>

namespace kestros::fb {

bool connectionLost(const DatabaseError& e) {
    switch (e.gdsCode()) {
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_lost_db_connection:
    case isc_shutdown:
    case isc_att_shutdown:
    case isc_bad_db_handle:
        return true;
    default:
        return false;
    }
}

} // namespace kestros::fb
