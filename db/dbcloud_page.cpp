// The cloud copy as a module: its hooks, and the database configuration page's view of it
// (history, lock and take-over).
#include "app/module.h"
#include "db/dbcloud.h"
#include "db/dbconfig.h"

// Joins the cloud copy to the program without the configuration page calling it directly: the
// functions are bundled in a DbconfigCloudAccess, which db/dbconfig.cpp stores and hands out. The
// module descriptor carries this installer and the three hooks around opening and closing the
// database.
void dbcloudInstallPageAccess() {
  DbconfigCloudAccess access;
  access.readHistory = [](std::vector<DBCONFIG_CLOUD_ENTRY>& out) {
    std::vector<DBCLOUD_HISTORY> history;
    int found = dbcloudReadHistory(history);
    // The entry is filled by position, with override before revision, the reverse of
    // DBCLOUD_HISTORY.
    for (const DBCLOUD_HISTORY& h : history)
      out.push_back(DBCONFIG_CLOUD_ENTRY{h.zBy, h.zDownload, h.zUpload, h.iOverride, h.iRevision});
    return found;
  };
  access.isBlocked = [] { return dbcloudIsBlocked() == 1; };
  access.getBlock = [] { return dbcloudGetBlock(); };
  access.identity = [] { return dbcloudIdentity(); };
  // This changes only the control document in memory; putControl has to follow to bring the claim
  // to the server.
  access.claim = [](int override) { return dbcloudClaim(override); };
  access.putControl = [] { return dbcloudPutControl() ? 1 : 0; };
  dbconfigSetCloudAccess(std::move(access));
}

namespace {
const SysModuleHook kHooks[] = {{SysEvent::BeforeDbInit, &dbcloudHookBeforeDbInit},
                                {SysEvent::BeforeDbFree, &dbcloudHookBeforeDbFree},
                                {SysEvent::AfterDbFree, &dbcloudHookAfterDbFree}};
}  // namespace

extern const SysModule dbcloudModule;
const SysModule dbcloudModule = {{}, kHooks, nullptr, &dbcloudInstallPageAccess};
