/*
 * Maps an access level text to what it permits.
 */
#include "session.h"

namespace aldmere {

bool Session::levelAllows(const QString &level, Permission permission)
{
    const bool admin = level == levelAdministrator();
    const bool deleter = admin || level == levelEditAddDelete();
    switch (permission) {
    case Permission::UserSetup: return admin;
    case Permission::Delete: return deleter;
    // Every level except exactly 'Add' may edit lists. Delete needs Administrator or
    // Edit/Add/Delete.
    case Permission::EditLists: return level != levelAdd();
    case Permission::OtherWork: return true;
    }
    return false;
}

} // namespace aldmere
