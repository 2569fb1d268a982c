#include "config/app_paths.h"

#include "ffmpeg/ffmpeg_path.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;

// Every variable that can choose a folder, set as the case says and unset otherwise.
class FolderEnv {
 public:
  explicit FolderEnv(const std::map<std::string, std::string>& values) {
    for (const char* name : {"HOME", "USERPROFILE", "APPDATA", "LOCALAPPDATA", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      const auto it = values.find(name);
      guards_.push_back(std::make_unique<ScopedEnv>(
          name, it == values.end() ? std::nullopt : std::optional<std::string>(it->second)));
    }
  }

 private:
  std::vector<std::unique_ptr<ScopedEnv>> guards_;
};

std::string text(const std::optional<fs::path>& p) { return p ? p->string() : "none"; }

TEST(AppPaths, OneTableForEveryFolder) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string recordings, terms, local, ffmpeg_bin, profile;
  };
  const std::vector<Case> cases = {
      {{{"HOME", "/h"}},
       "/h/Documents/Vantelor/Recordings", "/h/Vantelor/terms-agreed.json", "/h/.local/share/Vantelor",
       "/h/.local/share/Vantelor/bin", "/h/.local/share/Vantelor/chromium-profile"},
      // The terms record follows APPDATA, the local data LOCALAPPDATA, before anything else.
      {{{"HOME", "/h"}, {"APPDATA", "/a"}, {"LOCALAPPDATA", "/l"}, {"XDG_DATA_HOME", "/x"}},
       "/h/Documents/Vantelor/Recordings", "/a/Vantelor/terms-agreed.json", "/l/Vantelor", "/l/Vantelor/bin",
       "/l/Vantelor/chromium-profile"},
      // XDG_CONFIG_HOME chooses nothing; a relative XDG_DATA_HOME is ignored.
      {{{"HOME", "/h"}, {"XDG_CONFIG_HOME", "/c"}, {"XDG_DATA_HOME", "relative"}},
       "/h/Documents/Vantelor/Recordings", "/h/Vantelor/terms-agreed.json", "/h/.local/share/Vantelor",
       "/h/.local/share/Vantelor/bin", "/h/.local/share/Vantelor/chromium-profile"},
      {{{"HOME", "/h"}, {"XDG_DATA_HOME", "/x"}},
       "/h/Documents/Vantelor/Recordings", "/h/Vantelor/terms-agreed.json", "/x/Vantelor", "/x/Vantelor/bin",
       "/x/Vantelor/chromium-profile"},
      {{{"USERPROFILE", "/u"}},
       "/u/Videos/Vantelor/Recordings", "/u/Vantelor/terms-agreed.json", "none", "none",
       "./Vantelor/chromium-profile"},
      // Nothing usable: no local data folder, so no downloaded FFmpeg is looked for.
      {{}, "./Vantelor/Recordings", "./Vantelor/terms-agreed.json", "none", "none", "./Vantelor/chromium-profile"},
  };
  for (const Case& c : cases) {
    FolderEnv env(c.env);
    const AppPaths p = compute_app_paths();
    const std::string where = "case with terms at " + c.terms;
    EXPECT_EQ(p.recordings_root.string(), c.recordings) << where;
    EXPECT_EQ(p.allowed_root, p.recordings_root.parent_path()) << where;
    EXPECT_EQ(p.terms_record().string(), c.terms) << where;
    EXPECT_EQ(text(p.local_data_dir), c.local) << where;
    EXPECT_EQ(text(p.ffmpeg_bin_dir()), c.ffmpeg_bin) << where;
    EXPECT_EQ(p.browser_profile_dir().string(), c.profile) << where;
    // The FFmpeg lookup's downloaded copy is the table's, not a folder of its own.
    const FfmpegPlaces places = default_ffmpeg_places();
    EXPECT_EQ(text(places.local_data_dir ? std::optional<fs::path>(downloaded_bin_dir(*places.local_data_dir))
                                         : std::nullopt),
              c.ffmpeg_bin)
        << where;
  }
}

TEST(AppPaths, InstalledTableHoldsAndScopesTheAssetProtocol) {
  FolderEnv env(std::map<std::string, std::string>{{"HOME", "/h"}, {"APPDATA", "/a"}});
  AppPaths table = compute_app_paths();
  install_app_paths(table);
  {
    // Start-up's table stays the process's, whatever the environment says later.
    FolderEnv changed(std::map<std::string, std::string>{{"HOME", "/elsewhere"}});
    EXPECT_EQ(app_paths().terms_record(), "/a/Vantelor/terms-agreed.json");
    EXPECT_EQ(app_paths().local_data_dir, fs::path("/h/.local/share/Vantelor"));
  }
  EXPECT_EQ(table.asset_scope_roots(),
            (std::vector<fs::path>{"/h/Documents/Vantelor/Recordings", "/a/Vantelor", "/h/.local/share/Vantelor",
                                   table.executable_dir / "assets", table.executable_dir / "music",
                                   table.executable_dir / "resources", table.executable_dir / "_up_"}));
  const std::vector<std::string> lines = describe_app_paths(table);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Recordings directory: \"/h/Documents/Vantelor/Recordings\"");
  EXPECT_EQ(lines[2], "Terms record: \"/a/Vantelor/terms-agreed.json\"");
}

}  // namespace
}  // namespace vantelor
