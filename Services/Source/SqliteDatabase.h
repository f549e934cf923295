// The service's tables in one SQLite file: write-ahead log, every commit
// synced to disk (a write the service acknowledged survives the process being
// killed, or the machine losing power), one connection whose transactions run
// one at a time. Another process may open the same file: it waits its turn.
#pragma once
#include "ServiceDatabase.h"

// Null with Error set when the file (or its folder, made when missing) can't be opened.
std::unique_ptr<IServiceDatabase> OpenSqliteDatabase(const std::string& Path, std::string& Error);
