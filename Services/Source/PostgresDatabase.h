// The service's tables in PostgreSQL, for a deployment of several service
// processes (and the zone servers behind them) sharing one player store. A
// few connections per process, each opened when first needed and opened again
// when the server drops it; a transaction holds one connection throughout.
// The address is libpq's (postgresql://user@host:port/db?...): a password is
// better given in PGPASSWORD or ~/.pgpass than on the command line.
#pragma once
#include "ServiceDatabase.h"

// Connects once to check the address; null with Error set when that fails.
std::unique_ptr<IServiceDatabase> OpenPostgresDatabase(const std::string& Address, std::string& Error);
