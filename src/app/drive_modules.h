// Gives the drive-script names that belong to engine modules their
// handlers, once the modules exist in this build.
#pragma once

namespace rookshot {

class DriveTable;

void RegisterDriveModules(DriveTable& table);

}  // namespace rookshot
