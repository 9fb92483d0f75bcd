// A scratch folder per test, removed afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Contenu.h"

// Gives each test its own new directory under the system's temporary folder and deletes it with
// its contents afterwards. SetUp must run before chemin, since dossier_ is empty until then.
class DossierTemporaire : public ::testing::Test {
  public:
    static std::string Contenu(const std::string& chemin) { return q7::essais::Contenu(chemin); }
    static void Ecrit(const std::string& chemin, const std::string& contenu) {
        q7::essais::Ecrit(chemin, contenu);
    }
    std::string chemin(const std::string& nom) const { return (dossier_ / nom).string(); }

  protected:
    void SetUp() override {
        std::string modele = (std::filesystem::temp_directory_path() / "configq7-XXXXXX").string();
        // mkdtemp rewrites the X's in place, so modele holds the real name only afterwards.
        ASSERT_NE(::mkdtemp(modele.data()), nullptr);
        dossier_ = modele;
    }
    void TearDown() override { std::filesystem::remove_all(dossier_); }

    std::filesystem::path dossier_;
};
