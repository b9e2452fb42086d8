#include <gtest/gtest.h>

#include <fstream>

#include "store/connection.h"
#include "store/error.h"
#include "store/server_settings.h"
#include "temp_folder.h"

namespace {

// The settings file names a server and how long to wait for it, or the folder's own file is
// used; a password, however spelt, or a line that is not understood is refused rather than
// guessed at, and a server is only ever named without its password.
TEST(ServerSettings, TheFileNamesTheServerAndItsWaitsAndNeverAPassword) {
  testing_support::TempFolder folder;
  const auto write = [&](const std::string& text) {
    std::ofstream(folder.path() / store::kSettingsFileName) << text;
  };
  EXPECT_EQ(store::serverOf(folder.path()), std::nullopt);
  EXPECT_EQ(store::databaseLocation(folder.path()),
            "Archivo: " + store::databasePath(folder.path()).string());

  write("# oficina central\n\nservidor = postgresql://captura@servidor.local/tarvel \r\n");
  EXPECT_EQ(store::serverOf(folder.path()),
            (store::ServerSettings{"postgresql://captura@servidor.local/tarvel", 10, 10}));
  EXPECT_EQ(store::databaseLocation(folder.path()),
            "Servidor: postgresql://captura@servidor.local/tarvel");
  write(
      "servidor = postgresql://servidor.local:5433/tarvel\nespera_conexion = 3\n"
      "espera_respuesta=30\n");
  EXPECT_EQ(store::serverOf(folder.path()),
            (store::ServerSettings{"postgresql://servidor.local:5433/tarvel", 3, 30}));

  for (const char* refused :
       {"servidor = postgresql://captura:secreto@servidor.local/tarvel\n",
        "servidor = postgresql://servidor.local/tarvel?password=secreto\n",
        "servidor = postgresql:///tarvel?host=/tmp&%70assword=secreto\n",
        "servidor = postgresql:///tarvel?pass%77ord=secreto\n",
        "servidor = postgresql://servidor.local/tarvel?%zz\n", "servidor = /tmp/otra.mdb\n",
        "servidor = postgresql://s/t\nespera_respuesta = 0\n",
        "servidor = postgresql://s/t\nespera_conexion = diez\n", "usuario = captura\n", ""}) {
    write(refused);
    try {
      store::serverOf(folder.path());
      ADD_FAILURE() << refused;
    } catch (const store::StoreError& error) {
      EXPECT_EQ(std::string(error.what()).find("secreto"), std::string::npos) << error.what();
    }
    EXPECT_EQ(store::databaseLocation(folder.path()),
              "Archivo: " + (folder.path() / store::kSettingsFileName).string());
  }
  for (const char* hidden : {"postgresql://captura:secreto@servidor.local/tarvel",
                             "postgresql://captura@servidor.local/tarvel?%70assword=secreto"}) {
    EXPECT_EQ(store::serverName(hidden), "postgresql://captura@servidor.local/tarvel");
  }
  EXPECT_EQ(store::serverName("postgresql:///t?host=/tmp/pg&user=postgres&pass%77ord=x"),
            "postgresql://postgres@/t?host=/tmp/pg");
}

}  // namespace
