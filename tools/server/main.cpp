// orbalt-server: the stand-in game server, for running the game end to end on one machine.
#include <csignal>
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/files.h"
#include "server/design_catalog.h"
#include "server/server.h"
#include "server/store.h"

// The order of the steps matters: a faults file that can't be read or parsed ends the run with 1
// even when only an export was asked for, and an export returns before the design tables are
// loaded or anything listens.
int main(int argc, char** argv) {
  CLI::App app{"orbalt-server: a development stand-in for the game server (loopback only)"};
  server::Options options;
  std::string faultsFile;
  std::string designDir = ORBALT_DATA_DIR;
  options.dataDir = "orbalt-server-data";
  options.port = 8080;
  app.add_option("--port", options.port, "port on 127.0.0.1; 0 picks a free one")->check(CLI::Range(0, 65535));
  std::string exportFile;
  app.add_option("--data-dir", options.dataDir, "folder of the player store (players.db)");
  app.add_option("--import", options.importFile, "JSON document that replaces the store before serving");
  app.add_option("--export", exportFile, "write the store as one JSON document to this file and exit");
  app.add_option("--token-lifetime", options.tokenLifetimeSeconds, "seconds an access token is valid")
      ->check(CLI::PositiveNumber);
  app.add_option("--client-version", options.clientVersion,
                 "version text answered by check/onVersionCheck; empty asks for no update");
  app.add_option("--design-dir", designDir, "folder of the compiled design tables (TemplateData)");
  app.add_option("--faults", faultsFile, "JSON file of fault switches to start with");
  app.add_flag("--admin", options.admin, "serve __admin/faults to change the fault switches while running");
  app.add_option("--seed", options.seed, "seed of the random draws; 0 for a random one");
  app.add_option("--cool-down-rate", options.rules.coolDownRate,
                 "video cool-downs last their design time times this (0 for a headless client, whose clock "
                 "runs ahead)")
      ->check(CLI::NonNegativeNumber);
  // The macro returns from main itself on a bad option or on --help. A variable whose option is
  // absent keeps the value set above, so the port stays 8080.
  CLI11_PARSE(app, argc, argv);

  if (!faultsFile.empty()) {
    std::string text;
    if (!engine::ReadWholeFile(faultsFile, text)) {
      std::fprintf(stderr, "orbalt-server: cannot read %s\n", faultsFile.c_str());
      return 1;
    }
    // With exceptions off, bad text gives a discarded value, which must be tested before
    // ParseFaults gets it. In that case why is still empty and the message falls back to "not
    // JSON".
    server::Json j = server::Json::parse(text, nullptr, false);
    std::string why;
    if (j.is_discarded() || !server::ParseFaults(j, options.faults, &why)) {
      std::fprintf(stderr, "orbalt-server: %s: %s\n", faultsFile.c_str(), why.empty() ? "not JSON" : why.c_str());
      return 1;
    }
  }

  if (!exportFile.empty()) {
    server::Store store(options.dataDir);
    std::string error;
    if (!store.Open(&error) || !engine::WriteFileAtomic(exportFile, store.Export().dump(1))) {
      std::fprintf(stderr, "orbalt-server: cannot export: %s\n", error.empty() ? exportFile.c_str() : error.c_str());
      return 1;
    }
    return 0;
  }

  std::string why;
  if (!server::LoadDesignCatalog(designDir, options.catalog, &why))
    std::fprintf(stderr, "orbalt-server: %s; new players get a record without items\n", why.c_str());

  // Signals are taken by a waiting thread, not by a handler, so stopping runs outside signal context.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  // The mask must be set before the server starts, because new threads inherit it from their
  // creator. A thread without it could take SIGINT by its default action and end the process
  // before Stop() runs. A signal that arrives during startup stays pending until sigwait.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);

  server::GameServer srv(std::move(options));
  std::string error;
  if (!srv.Start(&error)) {
    std::fprintf(stderr, "orbalt-server: %s\n", error.c_str());
    return 1;
  }
  std::printf("listening on %s\n", srv.BaseUrl().c_str());
  // Output to a pipe is block buffered and this thread is about to wait, so without the flush a
  // program reading the address would not see it.
  std::fflush(stdout);
  int sig = 0;
  sigwait(&set, &sig);
  srv.Stop();
  return 0;
}
