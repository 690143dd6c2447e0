#pragma once

#include "scan/scan.h"

// Finds the logs handed in twice: files whose station and band are the same. Each is read again
// and its QSO records compared with the earlier files of its station and band; a copy with the
// same records, case and line ends aside, gives nothing (its QSOs were made once), and its records
// and near misses leave every result. All are listed in `duplicates`.
void fold_duplicate_logs(FolderScan& scan);
