#include <gtest/gtest.h>

#include <fstream>

#include "store/connection.h"
#include "store/error.h"
#include "store/server_settings.h"
#include "temp_folder.h"

namespace {

// The settings file names a server, or the folder's own file is used; a password or a line
// that is not understood is refused rather than guessed at.
TEST(ServerSettings, TheFileNamesTheServerAndNeverAPassword) {
  testing_support::TempFolder folder;
  const auto write = [&](const std::string& text) {
    std::ofstream(folder.path() / store::kSettingsFileName) << text;
  };
  EXPECT_EQ(store::serverOf(folder.path()), std::nullopt);
  EXPECT_EQ(store::databaseLocation(folder.path()),
            "Archivo: " + store::databasePath(folder.path()).string());

  write("# oficina central\n\nservidor = postgresql://captura@servidor.local/tarvel \r\n");
  EXPECT_EQ(store::serverOf(folder.path()), "postgresql://captura@servidor.local/tarvel");
  EXPECT_EQ(store::databaseLocation(folder.path()),
            "Servidor: postgresql://captura@servidor.local/tarvel");

  for (const char* refused : {"servidor = postgresql://captura:secreto@servidor.local/tarvel\n",
                              "servidor = postgresql://servidor.local/tarvel?password=secreto\n",
                              "servidor = /tmp/otra.mdb\n", "usuario = captura\n", ""}) {
    write(refused);
    EXPECT_THROW(store::serverOf(folder.path()), store::StoreError) << refused;
  }
  EXPECT_EQ(store::serverName("postgresql://captura:secreto@servidor.local/tarvel"),
            "postgresql://captura@servidor.local/tarvel");
}

}  // namespace
