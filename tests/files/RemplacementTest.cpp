// Saving the project and its image together, under injected faults, refusals, other users
// and concurrent savers.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "Dossier.h"
#include "files/FichierHex.h"
#include "files/FichierProjet.h"
#include "files/Remplacement.h"
#include "files/Sauvegarde.h"
#include "files/Systeme.h"

using namespace q7;
using systeme::Appel;

namespace {

// Faults for the hook: the call numbered `echoue` fails with EIO, and permanent faults
// imitate file systems without RENAME_EXCHANGE or without hard links (nor O_TMPFILE).
struct Injection {
    int compte = 0;
    int echoue = -1;
    bool declenchee = false;
    Appel appelEchoue{};
    bool sansEchange = false;
    bool sansLiens = false;
} injection;

int Panne(Appel appel, const char* nom) {
    auto& i = injection;
    if (appel == Appel::Echange && i.sansEchange) return EINVAL;
    if (appel == Appel::Lien && i.sansLiens) return EPERM;
    if (appel == Appel::Ouverture && i.sansLiens && nom != nullptr && std::strcmp(nom, ".") == 0)
        return EOPNOTSUPP;
    if (i.compte++ == i.echoue) {
        i.declenchee = true;
        i.appelEchoue = appel;
        return EIO;
    }
    return 0;
}

BlocParametres BlocNouveau() {
    BlocParametres b = BlocParametres::ParDefaut();
    b.SetJeuAD(1234);
    return b;
}
std::string ProjetNouveau() {
    const auto o = EncodeProjet(BlocNouveau(), ReglagesMecaniques::ParDefaut());
    return {o.begin(), o.end()};
}
std::string ImageNouvelle() { return TexteHex(EnregistrementsBloc(BlocNouveau())); }

const std::string AncienProjet = "ancien projet";
const std::string AncienneImage = "ancienne image";

std::set<std::string> Noms(const std::filesystem::path& dossier) {
    std::set<std::string> noms;
    for (const auto& e : std::filesystem::directory_iterator(dossier))
        noms.insert(e.path().filename().string());
    return noms;
}

} // namespace

class Remplacement : public DossierTemporaire {
  protected:
    void SetUp() override {
        DossierTemporaire::SetUp();
        injection = {};
        systeme::DefinitPanne(&Panne);
    }
    void TearDown() override {
        systeme::DefinitPanne(nullptr);
        DossierTemporaire::TearDown();
    }
    Resultat Sauve(std::ostringstream& echo, const std::string& nom = "m.tm2") {
        return SauvegardeProjet(chemin(nom), BlocNouveau(), ReglagesMecaniques::ParDefaut(), echo);
    }
    void Vide() {
        for (const auto& e : std::filesystem::directory_iterator(dossier_))
            std::filesystem::remove_all(e.path());
    }
    // The pair on disk: a missing file reads as "-".
    std::pair<std::string, std::string> Paire() {
        auto lit = [&](const char* n) {
            return std::filesystem::exists(chemin(n)) ? Contenu(chemin(n)) : std::string("-");
        };
        return {lit("m.tm2"), lit("m.hex")};
    }
};

struct Situation {
    const char* nom;
    bool projetExiste, imageExiste, sansEchange, sansLiens;
};

void PrintTo(const Situation& s, std::ostream* os) { *os << s.nom; }

class FautesInjectees : public Remplacement, public ::testing::WithParamInterface<Situation> {};

// Every call of the save fails in turn: a reported failure leaves the old pair (or, when
// only the final folder flush failed, the new pair, and says so), never a temporary.
TEST_P(FautesInjectees, EachFailingCallLeavesOnePairAndNoTemporary) {
    const Situation s = GetParam();
    const std::pair<std::string, std::string> avant{s.projetExiste ? AncienProjet : "-",
                                                    s.imageExiste ? AncienneImage : "-"};
    const std::pair<std::string, std::string> apres{ProjetNouveau(), ImageNouvelle()};
    int echecs = 0;
    for (int k = 0;; ++k) {
        Vide();
        if (s.projetExiste) Ecrit(chemin("m.tm2"), AncienProjet);
        if (s.imageExiste) Ecrit(chemin("m.hex"), AncienneImage);
        injection = {};
        injection.sansEchange = s.sansEchange;
        injection.sansLiens = s.sansLiens;
        injection.echoue = k;
        std::ostringstream echo;
        const Resultat r = Sauve(echo);
        const std::set<std::string> noms = Noms(dossier_);
        std::set<std::string> attendus;
        if (r) {
            EXPECT_EQ(Paire(), apres) << "call " << k;
            EXPECT_EQ(echo.str().size(), 4u * 45) << "call " << k;
        } else {
            ++echecs;
            EXPECT_TRUE(injection.declenchee) << r.raison;
            EXPECT_EQ(echo.str(), "") << "call " << k;
            EXPECT_EQ(r.raison.find("ATTENTION"), std::string::npos) << r.raison;
            const bool remplace = r.raison.find("tout est remplacé") != std::string::npos;
            EXPECT_EQ(Paire(), remplace ? apres : avant) << "call " << k << ": " << r.raison;
        }
        for (const char* n : {"m.tm2", "m.hex"})
            if (std::filesystem::exists(chemin(n))) attendus.insert(n);
        // A name whose removal itself fails is the one thing that may stay.
        if (injection.declenchee && injection.appelEchoue == Appel::Suppression) {
            EXPECT_LE(noms.size(), attendus.size() + 1) << "call " << k;
        } else {
            EXPECT_EQ(noms, attendus) << "call " << k << ": " << r.raison;
        }
        if (!injection.declenchee) break;
        ASSERT_LT(k, 200) << "the save never ends";
    }
    EXPECT_GT(echecs, 5) << "the faults reached too few calls";
}

INSTANTIATE_TEST_SUITE_P(Situations, FautesInjectees,
                         ::testing::Values(Situation{"both", true, true, false, false},
                                           Situation{"none", false, false, false, false},
                                           Situation{"projectOnly", true, false, false, false},
                                           Situation{"imageOnly", false, true, false, false},
                                           Situation{"noExchange", true, true, true, false},
                                           Situation{"noExchangeNoLinks", true, true, true, true},
                                           Situation{"noLinksNew", false, false, true, true}),
                         [](const auto& info) { return std::string(info.param.nom); });

// The image's final rename fails, and then putting the project back fails too: its exchange
// or rename back, or, where there was no project, the check of what stands under its name.
int PanneDouble(Appel appel, const char* nom) {
    const bool image = nom != nullptr && std::strcmp(nom, "m.hex") == 0;
    const bool projet = nom != nullptr && std::strcmp(nom, "m.tm2") == 0;
    if (appel == Appel::Echange && injection.sansEchange) return EINVAL;
    if (appel == Appel::Renommage && image) {
        injection.declenchee = true;
        return EIO;
    }
    if (injection.declenchee && (appel == Appel::Echange ||
                                 ((appel == Appel::Renommage || appel == Appel::Etat) && projet)))
        return EIO;
    return 0;
}

// Then the message names both files and what each now holds, and a previous project is
// kept, not deleted.
TEST_F(Remplacement, FailedUndoSaysWhatIsOnDisk) {
    systeme::DefinitPanne(&PanneDouble);
    struct Cas {
        const char* nom;
        bool projetExiste, imageExiste, sansEchange;
        const char* image; // what the message says of the image
    } cas[] = {
        {"both, exchanged", true, true, false, " l'ancien"},
        {"both, linked", true, true, true, " l'ancien"},
        {"image only", false, true, false, " l'ancien"},
        {"empty folder", false, false, false, " n'existe pas"},
    };
    for (const auto& c : cas) {
        Vide();
        if (c.projetExiste) Ecrit(chemin("m.tm2"), AncienProjet);
        if (c.imageExiste) Ecrit(chemin("m.hex"), AncienneImage);
        injection = {};
        injection.sansEchange = c.sansEchange;
        std::ostringstream echo;
        const Resultat r = Sauve(echo);
        ASSERT_FALSE(r) << c.nom;
        EXPECT_NE(r.raison.find("ATTENTION : " + chemin("m.tm2") +
                                " contient déjà le nouveau contenu, " + chemin("m.hex") + c.image),
                  std::string::npos)
            << c.nom << ": " << r.raison;
        EXPECT_EQ(Paire(), std::pair(ProjetNouveau(), c.imageExiste ? AncienneImage : "-"))
            << c.nom;
        EXPECT_EQ(echo.str(), "") << c.nom;
        if (!c.projetExiste) continue;
        const std::string cle = "gardé sous ";
        const auto debut = r.raison.find(cle) + cle.size();
        ASSERT_GT(debut, cle.size()) << r.raison;
        const std::string cheminGarde = r.raison.substr(debut, r.raison.find(" ;", debut) - debut);
        EXPECT_EQ(Contenu(cheminGarde), AncienProjet) << r.raison;
        EXPECT_EQ(cheminGarde, chemin("m.tm2.ancien")) << c.nom;
        EXPECT_EQ(Noms(dossier_).size(), 3u) << c.nom;
        // Where the message said, whatever the next saves do, interrupted ones included: what
        // a killed save or export left takes the .precedent names, never this one.
        systeme::DefinitPanne(nullptr);
        for (const char* reste : {".cq7-m.AAAAAAAAAA", ".cq7-m.BBBBBBBBBB"}) {
            Ecrit(chemin(reste), reste[7] == 'A' ? ProjetNouveau()
                                                 : TexteHex(EnregistrementsBloc(BlocParametres::ParDefaut())));
            ASSERT_TRUE(Sauve(echo)) << c.nom;
        }
        systeme::DefinitPanne(&PanneDouble);
        EXPECT_EQ(Contenu(cheminGarde), AncienProjet) << c.nom;
    }
}

// Targets the user could not replace directly, or that are not files: refused before
// anything changes, with the reason in words.
TEST_F(Remplacement, RefusalsChangeNothing) {
    struct Cas {
        const char* nom;
        void (*prepare)(Remplacement&);
        const char* raison;
    } cas[] = {
        {"image is a folder",
         [](Remplacement& t) { std::filesystem::create_directory(t.chemin("m.hex")); },
         "m.hex : c'est un dossier"},
        {"project is a folder",
         [](Remplacement& t) { std::filesystem::create_directory(t.chemin("m.tm2")); },
         "m.tm2 : c'est un dossier"},
        {"image is a FIFO", [](Remplacement& t) { ::mkfifo(t.chemin("m.hex").c_str(), 0644); },
         "m.hex : ce n'est pas un fichier ordinaire"},
        {"project is a FIFO", [](Remplacement& t) { ::mkfifo(t.chemin("m.tm2").c_str(), 0644); },
         "m.tm2 : ce n'est pas un fichier ordinaire"},
        {"image links to the project",
         [](Remplacement& t) {
             t.Ecrit(t.chemin("m.tm2"), AncienProjet);
             std::filesystem::create_symlink("m.tm2", t.chemin("m.hex"));
         },
         "m.hex : désigne le même fichier que"},
        {"image is a hard link of the project",
         [](Remplacement& t) {
             t.Ecrit(t.chemin("m.tm2"), AncienProjet);
             std::filesystem::create_hard_link(t.chemin("m.tm2"), t.chemin("m.hex"));
         },
         "m.hex : désigne le même fichier que"},
        {"symlink loop",
         [](Remplacement& t) {
             std::filesystem::create_symlink("m.hex", t.chemin("m.tm2"));
             std::filesystem::create_symlink("m.tm2", t.chemin("m.hex"));
         },
         "m.tm2 : trop de liens symboliques"},
    };
    for (const auto& c : cas) {
        Vide();
        c.prepare(*this);
        const auto avant = Noms(dossier_);
        std::set<std::string> contenus;
        std::ostringstream echo;
        const Resultat r = Sauve(echo);
        EXPECT_FALSE(r) << c.nom;
        EXPECT_NE(r.raison.find(c.raison), std::string::npos) << c.nom << ": " << r.raison;
        EXPECT_EQ(Noms(dossier_), avant) << c.nom;
        std::error_code ec;
        if (std::filesystem::is_regular_file(chemin("m.tm2"), ec)) {
            EXPECT_EQ(Contenu(chemin("m.tm2")), AncienProjet) << c.nom;
        }
    }
}

// An immutable image (chattr +i) cannot be replaced even by root: refused up front.
TEST_F(Remplacement, ImmutableImageIsRefused) {
    Ecrit(chemin("m.tm2"), AncienProjet);
    Ecrit(chemin("m.hex"), AncienneImage);
    const int fd = ::open(chemin("m.hex").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int attributs = 0;
    const bool pose = ::ioctl(fd, FS_IOC_GETFLAGS, &attributs) == 0 &&
                      (attributs |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &attributs) == 0);
    if (!pose) {
        ::close(fd);
        GTEST_SKIP() << "no immutable attribute here (needs root and ext4 or similar)";
    }
    std::ostringstream echo;
    const Resultat r = Sauve(echo);
    attributs &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &attributs);
    ::close(fd);
    EXPECT_FALSE(r);
    EXPECT_NE(r.raison.find("m.hex : écriture interdite : opération non permise"),
              std::string::npos)
        << r.raison;
    EXPECT_EQ(Paire(), std::pair(AncienProjet, AncienneImage));
}

// Symlinks are written through and stay; mode, owner and group are kept; a new file gets
// the mode the umask gives; names as long as the system allows are saved.
TEST_F(Remplacement, UsersSetUpIsHonoured) {
    std::filesystem::create_directory(chemin("reel"));
    Ecrit(chemin("reel/p.tm2"), AncienProjet);
    std::filesystem::create_symlink("reel/p.tm2", chemin("m.tm2"));
    std::filesystem::create_symlink(chemin("reel/absente.hex"), chemin("m.hex")); // dangling
    std::ostringstream echo;
    ASSERT_TRUE(Sauve(echo));
    EXPECT_TRUE(std::filesystem::is_symlink(chemin("m.tm2")));
    EXPECT_TRUE(std::filesystem::is_symlink(chemin("m.hex")));
    EXPECT_EQ(Contenu(chemin("reel/p.tm2")), ProjetNouveau());
    EXPECT_EQ(Contenu(chemin("reel/absente.hex")), ImageNouvelle());

    Vide();
    Ecrit(chemin("m.tm2"), AncienProjet);
    Ecrit(chemin("m.hex"), AncienneImage);
    ::chmod(chemin("m.tm2").c_str(), 0600);
    ::chmod(chemin("m.hex").c_str(), 0640);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(chemin("m.hex").c_str(), 1234, 5678), 0);
    }
    ASSERT_TRUE(Sauve(echo));
    struct stat st {};
    ::stat(chemin("m.tm2").c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ::stat(chemin("m.hex").c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 1234u);
        EXPECT_EQ(st.st_gid, 5678u);
    }

    Vide();
    const mode_t masque = ::umask(027);
    const Resultat r = Sauve(echo);
    ::umask(masque);
    ASSERT_TRUE(r);
    ::stat(chemin("m.tm2").c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    const std::string long255(251, 'n');
    ASSERT_TRUE(Sauve(echo, long255 + ".tm2")) << "a 255-byte name";
    EXPECT_EQ(Contenu(chemin(long255 + ".hex")), ImageNouvelle());
}

// Run as another user (setuid in a child): a write-protected file of one's own, and a
// symlink planted by someone else in a shared sticky folder.
TEST_F(Remplacement, OtherUsers) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to become other users";
    constexpr uid_t Personne = 65534;
    auto enfant = [](auto&& action) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::setgid(Personne) != 0 || ::setuid(Personne) != 0) ::_exit(100);
            ::_exit(action());
        }
        int statut = 0;
        ::waitpid(pid, &statut, 0);
        return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
    };

    // The user's own project, made read-only by them.
    ::chmod(dossier_.c_str(), 0777);
    std::filesystem::create_directory(chemin("u"));
    ASSERT_EQ(::chown(chemin("u").c_str(), Personne, Personne), 0);
    Ecrit(chemin("u/m.tm2"), AncienProjet);
    ASSERT_EQ(::chown(chemin("u/m.tm2").c_str(), Personne, Personne), 0);
    ::chmod(chemin("u/m.tm2").c_str(), 0444);
    const std::string projet = chemin("u/m.tm2");
    const int protege = enfant([&] {
        std::ostringstream echo;
        const Resultat r =
            SauvegardeProjet(projet, BlocNouveau(), ReglagesMecaniques::ParDefaut(), echo);
        return !r && r.raison.find("m.tm2 : fichier protégé en écriture") != std::string::npos ? 0
                                                                                               : 1;
    });
    EXPECT_EQ(protege, 0);
    EXPECT_EQ(Contenu(projet), AncienProjet);
    EXPECT_FALSE(std::filesystem::exists(chemin("u/m.hex")));

    // Someone else's symlink in a sticky, world-writable folder is not followed by root.
    std::filesystem::create_directory(chemin("partage"));
    ::chmod(chemin("partage").c_str(), 01777);
    Ecrit(chemin("victime"), "précieux");
    const std::string victime = chemin("victime"), lien = chemin("partage/m.tm2");
    ASSERT_EQ(enfant([&] { return ::symlink(victime.c_str(), lien.c_str()) == 0 ? 0 : 1; }), 0);
    std::ostringstream echo;
    const Resultat r = SauvegardeProjet(lien, BlocNouveau(), ReglagesMecaniques::ParDefaut(), echo);
    EXPECT_FALSE(r);
    EXPECT_NE(r.raison.find("lien symbolique d'un autre utilisateur"), std::string::npos)
        << r.raison;
    EXPECT_EQ(Contenu(victime), "précieux");
}

// Savers racing on one name, and a reader that takes the pair's lock as every reader does: it
// only ever sees a matching pair, even with the time between the two renames stretched.
TEST_F(Remplacement, ConcurrentSaversLeaveAMatchingPair) {
    systeme::DefinitPanne([](Appel appel, const char* nom) {
        if (appel == Appel::Renommage && nom != nullptr && std::strcmp(nom, "m.hex") == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        return 0;
    });
    constexpr int Savers = 3, Saves = 60;
    std::vector<std::thread> fils;
    std::atomic<int> echecs{0}, enCours{Savers};
    for (int t = 0; t < Savers; ++t)
        fils.emplace_back([&, t] {
            BlocParametres b = BlocParametres::ParDefaut();
            b.SetJeuDe(static_cast<std::uint16_t>(t + 1));
            for (int i = 0; i < Saves; ++i) {
                std::ostringstream echo;
                if (!SauvegardeProjet(chemin("m.tm2"), b, ReglagesMecaniques::ParDefaut(), echo))
                    ++echecs;
                // A breath between saves, as people leave: the lock is polled, and savers
                // that follow each other at once would keep the reader out.
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            --enCours;
        });
    int lectures = 0, melanges = 0;
    while (enCours > 0) {
        Partenaire image;
        const Resultat r = LitSousVerrou(chemin("m.tm2"), [&](const q7::Paire& paire) {
            ProjetLu lu;
            Resultat lecture = LitProjet(paire, chemin("m.tm2"), lu);
            if (lecture) image = LitPartenaire(paire, chemin("m.tm2"), false, lu.bloc);
            return lecture;
        });
        if (r) {
            ++lectures;
            melanges += image.etat != EtatPartenaire::Identique;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    for (auto& f : fils)
        f.join();
    EXPECT_EQ(echecs, 0);
    EXPECT_GT(lectures, 10);
    EXPECT_EQ(melanges, 0) << "of " << lectures << " reads";
    EXPECT_EQ(Noms(dossier_), (std::set<std::string>{"m.hex", "m.tm2"}));
}

// Opening reads regular files only: anything else is refused at once, never waited on.
TEST_F(Remplacement, OpeningRefusesWhatIsNotAFile) {
    ::mkfifo(chemin("f.tm2").c_str(), 0644);
    std::filesystem::create_directory(chemin("d.tm2"));
    struct Cas {
        std::string chemin;
        const char* raison;
    } cas[] = {
        {chemin("f.tm2"), "ce n'est pas un fichier ordinaire"},
        {"/dev/zero", "ce n'est pas un fichier ordinaire"},
        {chemin("d.tm2"), "c'est un dossier"},
    };
    for (const auto& c : cas) {
        ProjetLu lu;
        const Resultat r = LitProjet(c.chemin, lu);
        EXPECT_FALSE(r) << c.chemin;
        EXPECT_NE(r.raison.find(c.raison), std::string::npos) << r.raison;
    }
}

namespace {

// What a folder holds, links not followed: type, mode, content or link target per name.
void Releve(const std::filesystem::path& racine, const std::string& sous,
            std::map<std::string, std::string>& etat) {
    for (const auto& e : std::filesystem::directory_iterator(racine / sous)) {
        const std::string nom = (sous.empty() ? "" : sous + "/") + e.path().filename().string();
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        std::string v = std::to_string(st.st_mode) + ":" + std::to_string(st.st_ino) + ":";
        if (S_ISREG(st.st_mode)) v += DossierTemporaire::Contenu(e.path());
        if (S_ISLNK(st.st_mode)) v += std::filesystem::read_symlink(e.path()).string();
        etat[nom] = v;
        if (S_ISDIR(st.st_mode)) Releve(racine, nom, etat);
    }
}
std::map<std::string, std::string> Etat(const std::filesystem::path& dossier) {
    std::map<std::string, std::string> etat;
    Releve(dossier, "", etat);
    return etat;
}

} // namespace

// Random arrangements of files, folders, FIFOs, symlinks (dangling, chained, looping)
// and hard links under the two names: a success puts the new pair where the names lead,
// links staying links; a failure changes nothing at all.
TEST_F(Remplacement, RandomArrangementsGiveTheNewPairOrNoChange) {
    std::mt19937 alea(20261216);
    const char* noms[] = {"m.tm2", "m.hex", "a", "b", "d/c"};
    int reussites = 0, refus = 0;
    for (int tour = 0; tour < 400; ++tour) {
        Vide();
        std::filesystem::create_directory(chemin("d"));
        for (const char* nom : noms) {
            const std::string p = chemin(nom);
            switch (alea() % 7) {
            case 0:
                break; // absent
            case 1:
                Ecrit(p, std::string("ancien ") + nom);
                ::chmod(p.c_str(), alea() % 2 ? 0600 : 0444);
                break;
            case 2:
                std::filesystem::create_directory(p);
                break;
            case 3:
                ::mkfifo(p.c_str(), 0644);
                break;
            case 4:
            case 5:
                ASSERT_EQ(::symlink(noms[alea() % 5], p.c_str()), 0);
                break;
            case 6: {
                // Fails when the chosen name is absent or a folder: then nothing is there.
                [[maybe_unused]] const int lie =
                    ::link(chemin(noms[alea() % 5]).c_str(), p.c_str());
                break;
            }
            }
        }
        const auto avant = Etat(dossier_);
        std::ostringstream echo;
        const Resultat r = Sauve(echo);
        const auto apres = Etat(dossier_);
        for (const auto& [nom, v] : apres)
            EXPECT_NE(nom.rfind(".cq7-", 0), 0u) << "round " << tour << ": " << nom;
        if (r) {
            ++reussites;
            EXPECT_EQ(Contenu(chemin("m.tm2")), ProjetNouveau()) << "round " << tour;
            EXPECT_EQ(Contenu(chemin("m.hex")), ImageNouvelle()) << "round " << tour;
            for (const char* nom : {"m.tm2", "m.hex"})
                if (avant.count(nom)) {
                    const bool lien = S_ISLNK(std::stoul(avant.at(nom)));
                    EXPECT_EQ(std::filesystem::is_symlink(chemin(nom)), lien) << "round " << tour;
                }
        } else {
            ++refus;
            EXPECT_EQ(apres, avant) << "round " << tour << ": " << r.raison;
        }
    }
    EXPECT_GT(reussites, 40);
    EXPECT_GT(refus, 40);
}

// ---- The pair's lock under races and crashes ----

namespace {

// A pause placed by the call it targets, in the process that sets it: it tells the test on
// a pipe, then sleeps. `sansVerrous` makes every flock fail as on a mount without locks.
struct Arret {
    Appel appel{};
    const char* nom = nullptr; // null: any name
    int signal = -1;
    int ms = 0;
    bool tuer = false; // SIGKILL instead of the pause
    bool fait = false;
    bool sansVerrous = false;
} arret;

int PanneArret(Appel appel, const char* nom) {
    if (appel == Appel::Verrou && arret.sansVerrous) return ENOLCK;
    const bool memeNom =
        arret.nom == nullptr || (nom != nullptr && std::strcmp(nom, arret.nom) == 0);
    if (!arret.fait && appel == arret.appel && memeNom && (arret.ms > 0 || arret.tuer)) {
        arret.fait = true;
        if (arret.tuer) ::raise(SIGKILL);
        [[maybe_unused]] const ssize_t n = ::write(arret.signal, "x", 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(arret.ms));
    }
    return 0;
}

BlocParametres BlocAvecJeu(std::uint16_t jeu) {
    BlocParametres b = BlocParametres::ParDefaut();
    b.SetJeuAD(jeu);
    return b;
}

// The pair as the companion's show sees it: the project's block and how its image agrees.
struct Vue {
    Resultat r;
    BlocParametres bloc;
    EtatPartenaire image = EtatPartenaire::Absent;
};
Vue Lit(const std::string& projet) {
    Vue v;
    v.r = LitSousVerrou(projet, [&](const q7::Paire& paire) {
        ProjetLu lu;
        Resultat r = LitProjet(paire, projet, lu);
        v.bloc = lu.bloc;
        if (r) v.image = LitPartenaire(paire, projet, false, lu.bloc).etat;
        return r;
    });
    return v;
}

constexpr uid_t Personne = 65534;

} // namespace

struct Verrouillage {
    const char* nom;
    bool sansVerrous; // flock fails with ENOLCK
    bool autreCompte; // the savers are an ordinary user, in a folder they may not list
};
void PrintTo(const Verrouillage& v, std::ostream* os) { *os << v.nom; }

class Courses : public Remplacement, public ::testing::WithParamInterface<Verrouillage> {
  protected:
    void SetUp() override {
        Remplacement::SetUp();
        if (GetParam().autreCompte) {
            if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
            ::chmod(dossier_.c_str(), 0777);
            std::filesystem::create_directory(chemin("d"));
            ASSERT_EQ(::chown(chemin("d").c_str(), Personne, Personne), 0);
            ::chmod(chemin("d").c_str(), 0333); // write and search, no listing
            projet_ = chemin("d/m.tm2");
        } else {
            projet_ = chemin("m.tm2");
        }
        ASSERT_EQ(::pipe(signal_), 0);
    }
    void TearDown() override {
        ::close(signal_[0]);
        ::close(signal_[1]);
        Remplacement::TearDown();
    }

    // Runs `action` in a child process, as the situation's user, with its pause; returns its
    // pid. The child exits 0 when `action` says so.
    pid_t Lance(Arret a, const std::function<bool()>& action) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (GetParam().autreCompte && (::setgid(Personne) != 0 || ::setuid(Personne) != 0))
                ::_exit(100);
            arret = a;
            arret.signal = signal_[1];
            arret.sansVerrous = GetParam().sansVerrous;
            systeme::DefinitPanne(&PanneArret);
            ::_exit(action() ? 0 : 1);
        }
        return pid;
    }
    // Waits until the child stands at its pause.
    void AttendsLaPause() {
        char c;
        ASSERT_EQ(::read(signal_[0], &c, 1), 1);
    }
    static int Fin(pid_t pid) {
        int statut = 0;
        ::waitpid(pid, &statut, 0);
        return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
    }
    bool Sauve(std::uint16_t jeu) const {
        std::ostringstream echo;
        return static_cast<bool>(
            SauvegardeProjet(projet_, BlocAvecJeu(jeu), ReglagesMecaniques::ParDefaut(), echo));
    }
    std::string image() const { return ChangeExtension(projet_, ".hex"); }

    std::string projet_;
    int signal_[2] = {-1, -1};
};

// A save stopped between its two renames (at the image's final one), and a second save
// started then: it waits, and the pair is the second save's, whole.
TEST_P(Courses, TwoSavesNeverInterleave) {
    ASSERT_EQ(Fin(Lance({}, [this] { return Sauve(1); })), 0);
    const pid_t premier =
        Lance({Appel::Renommage, "m.hex", -1, 300}, [this] { return Sauve(111); });
    AttendsLaPause();
    const pid_t second = Lance({}, [this] { return Sauve(222); });
    EXPECT_EQ(Fin(premier), 0);
    EXPECT_EQ(Fin(second), 0);
    EXPECT_EQ(Contenu(image()), TexteHex(EnregistrementsBloc(BlocAvecJeu(222))));
    const Vue v = Lit(projet_);
    EXPECT_TRUE(v.r) << v.r.raison;
    EXPECT_EQ(v.bloc.JeuAD(), 222);
    EXPECT_EQ(v.image, EtatPartenaire::Identique);
}

// An export that has read its project holds the lock until its image is written: a save
// started meanwhile comes after it, and its image is not overwritten with the old one.
TEST_P(Courses, ExportHoldsTheLockFromItsRead) {
    ASSERT_EQ(Fin(Lance({}, [this] { return Sauve(1); })), 0);
    const pid_t exporte = Lance({Appel::Lecture, nullptr, -1, 300}, [this] {
        std::ostringstream echo;
        return static_cast<bool>(ExporteProjet(projet_, echo));
    });
    AttendsLaPause();
    const pid_t sauve = Lance({}, [this] { return Sauve(222); });
    EXPECT_EQ(Fin(exporte), 0);
    EXPECT_EQ(Fin(sauve), 0);
    const Vue v = Lit(projet_);
    EXPECT_EQ(v.bloc.JeuAD(), 222);
    EXPECT_EQ(v.image, EtatPartenaire::Identique);
}

// A reader started while a save stands between its renames waits for the save's end.
TEST_P(Courses, AReaderNeverSeesHalfASave) {
    ASSERT_EQ(Fin(Lance({}, [this] { return Sauve(1); })), 0);
    const pid_t sauve = Lance({Appel::Renommage, "m.hex", -1, 300}, [this] { return Sauve(222); });
    AttendsLaPause();
    const pid_t lit = Lance({}, [this] {
        const Vue v = Lit(projet_);
        return v.r && v.image == EtatPartenaire::Identique && v.bloc.JeuAD() == 222;
    });
    EXPECT_EQ(Fin(sauve), 0);
    EXPECT_EQ(Fin(lit), 0);
}

INSTANTIATE_TEST_SUITE_P(Verrous, Courses,
                         ::testing::Values(Verrouillage{"flock", false, false},
                                           Verrouillage{"noLocks", true, false},
                                           Verrouillage{"unlistableFolder", false, true}),
                         [](const auto& info) { return std::string(info.param.nom); });

// A reader who may not write in the folder cannot take the lock where nobody holds it: its
// reads are checked instead, and a save that ran meanwhile makes it read again.
TEST_F(Remplacement, AReaderWithoutTheLockReadsAgainAfterASave) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
    ::chmod(dossier_.c_str(), 0755);
    std::ostringstream echo;
    ASSERT_TRUE(
        SauvegardeProjet(chemin("m.tm2"), BlocAvecJeu(1), ReglagesMecaniques::ParDefaut(), echo));
    int signal[2];
    ASSERT_EQ(::pipe(signal), 0);
    const std::string projet = chemin("m.tm2");
    const pid_t lecteur = ::fork();
    if (lecteur == 0) {
        if (::setgid(Personne) != 0 || ::setuid(Personne) != 0) ::_exit(100);
        arret = {Appel::Lecture, nullptr, signal[1], 300};
        systeme::DefinitPanne(&PanneArret);
        const Vue v = Lit(projet);
        ::_exit(v.r && v.image == EtatPartenaire::Identique && v.bloc.JeuAD() == 222 ? 0 : 1);
    }
    char c;
    ASSERT_EQ(::read(signal[0], &c, 1), 1);
    ASSERT_TRUE(SauvegardeProjet(projet, BlocAvecJeu(222), ReglagesMecaniques::ParDefaut(), echo));
    int statut = 0;
    ::waitpid(lecteur, &statut, 0);
    EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << statut;
    ::close(signal[0]);
    ::close(signal[1]);
}

// Killed between its two renames: the new project beside the old image, which the pair's
// reader reports, naming the hidden files that keep the rest; the next save keeps the old
// project one more round as m.tm2.precedent, byte for byte, and says so.
TEST_F(Remplacement, AKilledSaveIsNamedAndKeptOneMoreRoundByTheNext) {
    const std::string projet = chemin("m.tm2");
    std::ostringstream echo;
    ASSERT_TRUE(SauvegardeProjet(projet, BlocAvecJeu(1), ReglagesMecaniques::ParDefaut(), echo));
    const pid_t pid = ::fork();
    if (pid == 0) {
        arret = {Appel::Renommage, "m.hex", -1, 0, true};
        systeme::DefinitPanne(&PanneArret);
        SauvegardeProjet(projet, BlocAvecJeu(222), ReglagesMecaniques::ParDefaut(), echo);
        ::_exit(0);
    }
    int statut = 0;
    ::waitpid(pid, &statut, 0);
    ASSERT_TRUE(WIFSIGNALED(statut));
    const Vue v = Lit(projet);
    EXPECT_EQ(v.bloc.JeuAD(), 222);
    EXPECT_EQ(v.image, EtatPartenaire::Different);
    std::vector<std::string> conserves;
    ASSERT_TRUE(LitSousVerrou(projet, [&](const q7::Paire& paire) {
        conserves = Conserves(paire, projet);
        return Resultat::Succes();
    }));
    std::set<std::string> caches;
    for (const auto& nom : Noms(dossier_))
        if (nom.rfind(".cq7-m.", 0) == 0) caches.insert(dossier_.string() + "/" + nom);
    EXPECT_EQ(std::set<std::string>(conserves.begin(), conserves.end()), caches);
    const auto ancien = EncodeProjet(BlocAvecJeu(1), ReglagesMecaniques::ParDefaut());
    EXPECT_TRUE(std::any_of(caches.begin(), caches.end(), [&](const std::string& c) {
        return Contenu(c) == std::string(ancien.begin(), ancien.end());
    })) << "the previous project is among the named files";

    const Resultat r =
        SauvegardeProjet(projet, BlocAvecJeu(333), ReglagesMecaniques::ParDefaut(), echo);
    ASSERT_TRUE(r) << r.raison;
    EXPECT_NE(r.remarque.find(chemin("m.tm2.precedent")), std::string::npos) << r.remarque;
    // The unplaced image was the killed save's, not the old project's: no partner kept.
    EXPECT_EQ(Noms(dossier_), (std::set<std::string>{"m.hex", "m.tm2", "m.tm2.precedent"}));
    EXPECT_EQ(Contenu(chemin("m.tm2.precedent")), std::string(ancien.begin(), ancien.end()));
    EXPECT_EQ(Lit(projet).image, EtatPartenaire::Identique);
    // Kept until another interrupted save leaves something to keep.
    const Resultat encore =
        SauvegardeProjet(projet, BlocAvecJeu(444), ReglagesMecaniques::ParDefaut(), echo);
    EXPECT_TRUE(encore.remarque.empty()) << encore.remarque;
    EXPECT_EQ(Contenu(chemin("m.tm2.precedent")), std::string(ancien.begin(), ancien.end()));
}

// Leftovers of several killed saves: the newest whole project and the image of its block
// become the one .precedent pair, replacing the last one; another user's leftovers and
// kept files are neither removed nor replaced.
TEST_F(Remplacement, KeptFilesAreOnePairOfTheNewestProject) {
    const auto projetDe = [](std::uint16_t jeu) {
        const auto o = EncodeProjet(BlocAvecJeu(jeu), ReglagesMecaniques::ParDefaut());
        return std::string(o.begin(), o.end());
    };
    const auto imageDe = [](std::uint16_t jeu) {
        return TexteHex(EnregistrementsBloc(BlocAvecJeu(jeu)));
    };
    // Their ctime cannot be set: the order of writing is their age.
    const auto reste = [&](const std::string& nom, const std::string& contenu) {
        Ecrit(chemin(nom), contenu);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    Ecrit(chemin("m.tm2.precedent"), projetDe(9));
    Ecrit(chemin("m.hex.precedent"), imageDe(9));
    reste(".cq7-m.AAAAAAAAAA", projetDe(1));
    reste(".cq7-m.BBBBBBBBBB", imageDe(2));
    reste(".cq7-m.CCCCCCCCCC", imageDe(3));
    reste(".cq7-m.DDDDDDDDDD", projetDe(3));
    reste(".cq7-m.EEEEEEEEEE", imageDe(4));      // newer, but not the project's
    reste(".cq7-m.FFFFFFFFFF", "partiel\n");    // neither
    std::ostringstream echo;
    const Resultat r =
        SauvegardeProjet(chemin("m.tm2"), BlocAvecJeu(5), ReglagesMecaniques::ParDefaut(), echo);
    ASSERT_TRUE(r) << r.raison;
    EXPECT_EQ(Noms(dossier_),
              (std::set<std::string>{"m.hex", "m.tm2", "m.hex.precedent", "m.tm2.precedent"}));
    EXPECT_EQ(Contenu(chemin("m.tm2.precedent")), projetDe(3));
    EXPECT_EQ(Contenu(chemin("m.hex.precedent")), imageDe(3));
    EXPECT_NE(r.remarque.find(chemin("m.tm2.precedent")), std::string::npos) << r.remarque;
    EXPECT_NE(r.remarque.find(chemin("m.hex.precedent")), std::string::npos) << r.remarque;

    if (::geteuid() != 0) return;
    // Someone else's: kept hidden (and named) rather than replacing their .precedent.
    ASSERT_EQ(::chown(chemin("m.tm2.precedent").c_str(), Personne, Personne), 0);
    reste(".cq7-m.GGGGGGGGGG", projetDe(6));
    reste(".cq7-m.HHHHHHHHHH", projetDe(7));
    ASSERT_EQ(::chown(chemin(".cq7-m.HHHHHHHHHH").c_str(), Personne, Personne), 0);
    const Resultat r2 =
        SauvegardeProjet(chemin("m.tm2"), BlocAvecJeu(8), ReglagesMecaniques::ParDefaut(), echo);
    ASSERT_TRUE(r2) << r2.raison;
    EXPECT_EQ(Contenu(chemin("m.tm2.precedent")), projetDe(3));
    EXPECT_EQ(Contenu(chemin("m.hex.precedent")), imageDe(3)) << "its partner stays";
    EXPECT_EQ(Contenu(chemin(".cq7-m.GGGGGGGGGG")), projetDe(6));
    EXPECT_EQ(Contenu(chemin(".cq7-m.HHHHHHHHHH")), projetDe(7));
    EXPECT_NE(r2.remarque.find(chemin(".cq7-m.GGGGGGGGGG")), std::string::npos) << r2.remarque;
}

// A name with no room for ".precedent" in 255 bytes: what a killed save left is kept under
// a shorter name, said, and the next save does not say it again.
TEST_F(Remplacement, ALongNameKeepsItsLeftoverUnderAShorterName) {
    const std::string base(245, 'n'); // 249 bytes with ".tm2"
    const std::string projet = base + ".tm2";
    std::ostringstream echo;
    ASSERT_TRUE(SauvegardeProjet(chemin(projet), BlocAvecJeu(1), ReglagesMecaniques::ParDefaut(), echo));
    const auto ancien = EncodeProjet(BlocAvecJeu(2), ReglagesMecaniques::ParDefaut());
    Ecrit(chemin(PrefixeTemporaires(projet) + "AAAAAAAAAA"), std::string(ancien.begin(), ancien.end()));
    const Resultat r =
        SauvegardeProjet(chemin(projet), BlocAvecJeu(3), ReglagesMecaniques::ParDefaut(), echo);
    ASSERT_TRUE(r) << r.raison;
    const std::string garde = base.substr(0, 255 - 15) + "~.tm2.precedent";
    ASSERT_EQ(garde.size(), 255u);
    EXPECT_EQ(Contenu(chemin(garde)), std::string(ancien.begin(), ancien.end()));
    EXPECT_NE(r.remarque.find(garde), std::string::npos) << r.remarque;
    const Resultat r2 =
        SauvegardeProjet(chemin(projet), BlocAvecJeu(4), ReglagesMecaniques::ParDefaut(), echo);
    ASSERT_TRUE(r2) << r2.raison;
    EXPECT_TRUE(r2.remarque.empty()) << r2.remarque;
}

// A pair reached through links from two folders: A/p.tm2 -> ../T/p.tm2 and B/p.tm2 -> T/p.tm2
// by its full path, and the same for p.hex.
class PaireLiee : public Remplacement {
  protected:
    void SetUp() override {
        Remplacement::SetUp();
        for (const char* d : {"A", "B", "T"})
            std::filesystem::create_directory(chemin(d));
        std::ostringstream echo;
        ASSERT_TRUE(SauvegardeProjet(chemin("T/p.tm2"), BlocAvecJeu(1),
                                     ReglagesMecaniques::ParDefaut(), echo));
        for (const char* e : {".tm2", ".hex"}) {
            std::filesystem::create_symlink(std::string("../T/p") + e, chemin(std::string("A/p") + e));
            std::filesystem::create_symlink(chemin(std::string("T/p") + e), chemin(std::string("B/p") + e));
        }
    }
    static bool SauveDans(const std::string& projet, std::uint16_t jeu) {
        std::ostringstream echo;
        return static_cast<bool>(
            SauvegardeProjet(projet, BlocAvecJeu(jeu), ReglagesMecaniques::ParDefaut(), echo));
    }
    static int Fin(pid_t pid) {
        int statut = 0;
        ::waitpid(pid, &statut, 0);
        return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
    }
    bool Liens() const {
        for (const char* n : {"A/p.tm2", "A/p.hex", "B/p.tm2", "B/p.hex"})
            if (!std::filesystem::is_symlink(chemin(n))) return false;
        return true;
    }
};

// A save through A stopped between its renames, and one through B started then: B's waits
// for the lock of T, where the files are, and the pair is B's, whole.
TEST_F(PaireLiee, SavesThroughLinksTakeTheLockOfTheTargetsFolder) {
    int signal[2];
    ASSERT_EQ(::pipe(signal), 0);
    const std::string a = chemin("A/p.tm2"), b = chemin("B/p.tm2");
    const pid_t premier = ::fork();
    if (premier == 0) {
        arret = {Appel::Renommage, "p.hex", signal[1], 300};
        systeme::DefinitPanne(&PanneArret);
        ::_exit(SauveDans(a, 111) ? 0 : 1);
    }
    char c;
    ASSERT_EQ(::read(signal[0], &c, 1), 1);
    const pid_t second = ::fork();
    if (second == 0) ::_exit(SauveDans(b, 222) ? 0 : 1);
    EXPECT_EQ(Fin(premier), 0);
    EXPECT_EQ(Fin(second), 0);
    ::close(signal[0]);
    ::close(signal[1]);
    const Vue v = Lit(chemin("T/p.tm2"));
    EXPECT_EQ(v.bloc.JeuAD(), 222);
    EXPECT_EQ(v.image, EtatPartenaire::Identique);
    EXPECT_TRUE(Liens());
    EXPECT_EQ(Noms(chemin("T")), (std::set<std::string>{"p.hex", "p.tm2"}));
    EXPECT_EQ(Noms(chemin("A")), (std::set<std::string>{"p.hex", "p.tm2"}));
}

// A save through the links killed between its renames left its files in T: the reader
// through the links names them there, and the next save, from T itself, keeps the old
// project as T/p.tm2.precedent.
TEST_F(PaireLiee, AKilledSaveThroughLinksIsNamedAndKeptWhereItsFilesAre) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        arret = {Appel::Renommage, "p.hex", -1, 0, true};
        systeme::DefinitPanne(&PanneArret);
        SauveDans(chemin("A/p.tm2"), 222);
        ::_exit(0);
    }
    int statut = 0;
    ::waitpid(pid, &statut, 0);
    ASSERT_TRUE(WIFSIGNALED(statut));
    std::vector<std::string> conserves;
    ASSERT_TRUE(LitSousVerrou(chemin("A/p.tm2"), [&](const q7::Paire& paire) {
        conserves = Conserves(paire, chemin("A/p.tm2"));
        return Resultat::Succes();
    }));
    ASSERT_FALSE(conserves.empty());
    for (const auto& c : conserves) {
        EXPECT_EQ(c.rfind(chemin("A") + "/../T/.cq7-p.", 0), 0u) << c;
        EXPECT_TRUE(std::filesystem::exists(c)) << c;
    }
    std::ostringstream echo;
    const Resultat r =
        SauvegardeProjet(chemin("T/p.tm2"), BlocAvecJeu(3), ReglagesMecaniques::ParDefaut(), echo);
    ASSERT_TRUE(r) << r.raison;
    const auto ancien = EncodeProjet(BlocAvecJeu(1), ReglagesMecaniques::ParDefaut());
    EXPECT_EQ(Contenu(chemin("T/p.tm2.precedent")), std::string(ancien.begin(), ancien.end()));
    EXPECT_EQ(Noms(chemin("T")), (std::set<std::string>{"p.hex", "p.tm2", "p.tm2.precedent"}));
}

// Two pairs whose links cross two folders: A/p.tm2 -> X, A/p.hex -> Y, and B/p.tm2 -> Y,
// B/p.hex -> X. A save through A stopped between its two locks, and one through B started
// then: the locks are taken in one order, so B's waits for A's instead of holding Y.
TEST_F(Remplacement, CrossedLinksNeverDeadlock) {
    for (const char* d : {"A", "B", "X", "Y"})
        std::filesystem::create_directory(chemin(d));
    std::filesystem::create_symlink(chemin("X/a.tm2"), chemin("A/p.tm2"));
    std::filesystem::create_symlink(chemin("Y/a.hex"), chemin("A/p.hex"));
    std::filesystem::create_symlink(chemin("Y/b.tm2"), chemin("B/p.tm2"));
    std::filesystem::create_symlink(chemin("X/b.hex"), chemin("B/p.hex"));
    int signal[2];
    ASSERT_EQ(::pipe(signal), 0);
    static int ecriture, verrous;
    ecriture = signal[1];
    verrous = 0;
    const pid_t premier = ::fork();
    if (premier == 0) {
        systeme::DefinitPanne([](Appel appel, const char*) {
            if (appel == Appel::Verrou && ++verrous == 2) {
                [[maybe_unused]] const ssize_t n = ::write(ecriture, "x", 1);
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
            return 0;
        });
        std::ostringstream echo;
        ::_exit(SauvegardeProjet(chemin("A/p.tm2"), BlocAvecJeu(1), ReglagesMecaniques::ParDefaut(),
                                 echo)
                    ? 0
                    : 1);
    }
    char c;
    ASSERT_EQ(::read(signal[0], &c, 1), 1);
    std::ostringstream echo;
    const Resultat r =
        SauvegardeProjet(chemin("B/p.tm2"), BlocAvecJeu(2), ReglagesMecaniques::ParDefaut(), echo);
    EXPECT_TRUE(r) << r.raison;
    int statut = 0;
    ::waitpid(premier, &statut, 0);
    EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
    EXPECT_EQ(Lit(chemin("A/p.tm2")).image, EtatPartenaire::Identique);
    EXPECT_EQ(Lit(chemin("B/p.tm2")).image, EtatPartenaire::Identique);
    ::close(signal[0]);
    ::close(signal[1]);
}

// An export that finds, once it has read its project, the image's link changed to a folder
// it holds no lock of, writes nothing there.
TEST_F(PaireLiee, ALinkChangedAfterTheLocksIsRefused) {
    std::filesystem::create_directory(chemin("U"));
    static std::string lien, ailleurs;
    lien = chemin("A/p.hex");
    ailleurs = chemin("U/p.hex");
    arret = {};
    systeme::DefinitPanne([](Appel appel, const char*) {
        if (!arret.fait && appel == Appel::Lecture) {
            arret.fait = true;
            std::filesystem::remove(lien);
            std::filesystem::create_symlink(ailleurs, lien);
        }
        return 0;
    });
    std::ostringstream echo;
    const Resultat r = ExporteProjet(chemin("A/p.tm2"), echo);
    systeme::DefinitPanne(nullptr);
    ASSERT_TRUE(arret.fait);
    EXPECT_FALSE(r);
    EXPECT_NE(r.raison.find("n'est pas verrouillé"), std::string::npos) << r.raison;
    EXPECT_TRUE(std::filesystem::is_empty(chemin("U")));
}

// Stale temporaries go only with their own pair's next save, and not while another save
// holds the lock.
TEST_F(Remplacement, StaleTemporariesWaitForTheLockAndGoWithTheirPair) {
    const std::set<std::string> autres = {".cq7-n.ABCDEFGHIJ", ".cq7-mm.ABCDEFGHIJ",
                                          ".cq7-m.tropcourt", ".cq7-ABCDEFGHIJ", "m.ABCDEFGHIJ"};
    for (const auto& n : autres)
        Ecrit(chemin(n), "autre");
    Ecrit(chemin(".cq7-m.0123456789"), "reste");
    Ecrit(chemin(".cq7-m.abcdefXYZ9"), "reste");
    EXPECT_EQ(PrefixeTemporaires("m.tm2"), ".cq7-m.");
    q7::Paire tenue;
    ASSERT_TRUE(q7::Paire::Ouvre(chemin("m.tm2"), Acces::Ecriture, tenue));
    std::atomic<bool> fini{false};
    std::thread sauve([&] {
        std::ostringstream echo;
        EXPECT_TRUE(SauvegardeProjet(chemin("m.tm2"), BlocAvecJeu(5),
                                     ReglagesMecaniques::ParDefaut(), echo));
        fini = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fini);
    EXPECT_TRUE(std::filesystem::exists(chemin(".cq7-m.0123456789")));
    tenue = q7::Paire();
    sauve.join();
    std::set<std::string> attendus = autres;
    attendus.insert({"m.hex", "m.tm2"});
    EXPECT_EQ(Noms(dossier_), attendus);
}

// A very long pair name still gives temporaries that fit in a name, told apart by a hash.
TEST(Temporaires, LongNamesAreCutAndHashed) {
    const std::string a(251, 'a'), b = std::string(250, 'a') + "b";
    const std::string pa = PrefixeTemporaires(a + ".tm2"), pb = PrefixeTemporaires(b + ".tm2");
    EXPECT_LE(pa.size() + 10, 255u);
    EXPECT_NE(pa, pb);
    EXPECT_EQ(PrefixeTemporaires(a + ".hex"), pa);
}

// The folder is renamed and another made in its place while a save starts: both files
// still go into the folder the save opened.
TEST_F(Remplacement, AFolderRenamedDuringASaveDoesNotSplitThePair) {
    struct Cas {
        const char* nom;
        Appel appel;
        const char* cible;
    } cas[] = {
        {"at the lock file", Appel::Ouverture, NomVerrou},
        {"at the project's temporary", Appel::Ouverture, "."},
        {"at the image's final rename", Appel::Renommage, "m.hex"},
    };
    static std::string dossierD;
    dossierD = chemin("D");
    for (const auto& c : cas) {
        Vide();
        std::filesystem::create_directory(dossierD);
        arret = {c.appel, c.cible, -1, 0};
        systeme::DefinitPanne([](Appel appel, const char* nom) {
            if (!arret.fait && appel == arret.appel && nom != nullptr &&
                std::strcmp(nom, arret.nom) == 0) {
                arret.fait = true;
                std::filesystem::rename(dossierD, dossierD + ".2");
                std::filesystem::create_directory(dossierD);
            }
            return 0;
        });
        std::ostringstream echo;
        const Resultat r = SauvegardeProjet(dossierD + "/m.tm2", BlocAvecJeu(7),
                                            ReglagesMecaniques::ParDefaut(), echo);
        systeme::DefinitPanne(nullptr);
        ASSERT_TRUE(arret.fait) << c.nom;
        EXPECT_TRUE(r) << c.nom << ": " << r.raison;
        EXPECT_TRUE(std::filesystem::is_empty(dossierD)) << c.nom;
        EXPECT_EQ(Noms(dossierD + ".2"), (std::set<std::string>{"m.hex", "m.tm2"})) << c.nom;
        EXPECT_EQ(Lit(dossierD + ".2/m.tm2").image, EtatPartenaire::Identique) << c.nom;
    }
}

// A lock held too long is reported after 10 s, not waited on for ever; without locks, a lock
// file that an interrupted save left is named in the message.
TEST_F(Remplacement, ALockHeldTooLongIsReported) {
    q7::Paire tenue;
    ASSERT_TRUE(q7::Paire::Ouvre(chemin("m.tm2"), Acces::Ecriture, tenue));
    std::filesystem::create_directory(chemin("sansverrous"));
    Ecrit(chemin("sansverrous/.cq7.verrou"), ""); // left by a save killed on such a mount
    Resultat bloque, reste;
    // No flock for the second thread's save, as on a mount without locks: the lock file's presence
    // is the lock.
    static thread_local bool sansVerrous = false;
    systeme::DefinitPanne([](Appel appel, const char*) {
        return appel == Appel::Verrou && sansVerrous ? ENOLCK : 0;
    });
    std::thread attend([&] {
        std::ostringstream echo;
        bloque = SauvegardeProjet(chemin("m.tm2"), BlocAvecJeu(1), ReglagesMecaniques::ParDefaut(),
                                  echo);
    });
    std::thread sansVerrou([&] {
        sansVerrous = true;
        std::ostringstream echo;
        reste = SauvegardeProjet(chemin("sansverrous/m.tm2"), BlocAvecJeu(1),
                                 ReglagesMecaniques::ParDefaut(), echo);
    });
    attend.join();
    sansVerrou.join();
    EXPECT_FALSE(bloque);
    EXPECT_NE(bloque.raison.find("un autre enregistrement dans ce dossier ne se termine pas"),
              std::string::npos)
        << bloque.raison;
    EXPECT_FALSE(reste);
    EXPECT_NE(reste.raison.find("verrou " + chemin("sansverrous") + "/.cq7.verrou présent"),
              std::string::npos)
        << reste.raison;
    EXPECT_FALSE(std::filesystem::exists(chemin("m.tm2")));
    EXPECT_FALSE(std::filesystem::exists(chemin("sansverrous/m.tm2")));
}
