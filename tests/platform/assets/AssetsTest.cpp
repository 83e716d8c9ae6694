// Look-ups by kind, name and folder; strict and lenient misses; builders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Errors.h"
#include "platform/render/MeshBuilders.h"
#include "platform/text/GlyphAtlas.h"
#include "tests/platform/core/LogCapture.h"

namespace testing_assets {
// Declared by hand, as none of the included headers is named for it; the embedded files test must
// call it before looking up 'Greeting' or 'Styles/Panel'.
void RegisterTestTexts();
}

namespace {

using namespace platform;
using ::testing::ElementsAre;

// The registry is static, so names left by one test would upset the counts and listings of the
// next; hence a Reset on both sides. The platform member is built before the constructor body and
// destroyed after the destructor body, so both Resets run while it is alive.
class AssetsTest : public ::testing::Test {
 protected:
  AssetsTest() { Assets::Reset(); }
  ~AssetsTest() override { Assets::Reset(); }
  Platform platform;
};

// Lets one test body drive asset kinds whose C++ types differ: Register adds an asset under a
// name, and Found looks it up through that kind's own call. On a miss Found returns false when
// lenient and lets the exception through when strict.
struct KindCase {
  AssetKind Kind;
  std::function<void(const std::string&)> Register;
  std::function<bool(const std::string&)> Found;
};

// Builds one KindCase per kind. A new kind needs an entry here to be covered by the look-up test,
// which relies on Register not failing for nested names such as 'RoomBackdrops/deep/low'.
std::vector<KindCase> EveryKind() {
  auto material = [](const std::string& name) {
    // The builder runs later, at the first Find, so it copies the name; a captured reference could
    // outlive the string it refers to.
    Assets::Register<Material>(
        name, [name] { return std::make_shared<Material>("Velmora/Unlit", name); });
  };
  return {
      {AssetKind::Material, material,
       [](const std::string& n) { return Assets::Find<Material>(n) != nullptr; }},
      {AssetKind::Texture,
       [](const std::string& n) {
         Assets::Register<Texture>(n, [n] { return std::make_shared<Texture2D>(n, 2, 2); });
       },
       [](const std::string& n) { return Assets::Find<Texture>(n) != nullptr; }},
      {AssetKind::Mesh,
       [](const std::string& n) { Assets::Register<Mesh>(n, [] { return MeshBuilders::Quad(); }); },
       [](const std::string& n) { return Assets::Find<Mesh>(n) != nullptr; }},
      {AssetKind::Text, [](const std::string& n) { Assets::RegisterText(n, "text of " + n); },
       [](const std::string& n) {
         auto text = Assets::Text(n);
         // Compares the content as well, so an answer holding another name's text counts as not
         // found.
         return text != nullptr && text->Text == "text of " + n;
       }},
      {AssetKind::Font,
       [](const std::string& n) {
         Assets::Register<GlyphAtlas>(n, [] { return GlyphAtlas::LoadDefault(12); });
       },
       [](const std::string& n) { return Assets::Find<GlyphAtlas>(n) != nullptr; }},
      {AssetKind::Sound,
       [](const std::string& n) {
         // The outer lambda takes n by reference, but the stored builder keeps its own copy for
         // when it runs.
         Assets::Register<AudioClip>(n, [n] {
           auto clip = std::make_shared<AudioClip>();
           clip->Name = n;
           return clip;
         });
       },
       [](const std::string& n) { return Assets::Find<AudioClip>(n) != nullptr; }},
      {AssetKind::StyleSheet, [](const std::string& n) { Assets::RegisterStyleSheet(n, "* {}"); },
       [](const std::string& n) { return Assets::Find<StyleSheetAsset>(n) != nullptr; }},
      {AssetKind::Rig,
       [](const std::string& n) {
         Assets::Register<Rig>(n, [n] {
           return std::make_shared<const Rig>(n, std::vector<RigBone>{{.Name = "Root"}});
         });
       },
       [](const std::string& n) { return Assets::Find<Rig>(n) != nullptr; }},
      {AssetKind::Template,
       [](const std::string& n) { Assets::RegisterTemplate(n, [](GameObject&) {}); },
       [](const std::string& n) { return Assets::Instantiate(n) != nullptr; }},
  };
}

TEST_F(AssetsTest, EachKindByNameAndFolderAndUnknownNamesStrictOrLogged) {
  for (const KindCase& each : EveryKind()) {
    // The same kind name appears in the strict exception and in the lenient warning, so both
    // expected texts are put together from it.
    const std::string kind(NameOf(each.Kind));
    SCOPED_TRACE(kind);
    each.Register("Alone");
    each.Register("RoomBackdrops/far");
    each.Register("RoomBackdrops/deep/low");
    // Shares its first letters with the folder but is not inside it; a plain prefix match would
    // wrongly list it below.
    each.Register("RoomBackdropsElsewhere");

    EXPECT_TRUE(each.Found("Alone"));
    EXPECT_TRUE(each.Found("RoomBackdrops/far"));
    EXPECT_TRUE(each.Found("RoomBackdrops/deep/low"));
    EXPECT_TRUE(Assets::Has(each.Kind, "RoomBackdrops/far"));
    // A folder listing reaches into subfolders and is sorted by full name, so 'deep/low' comes
    // before 'far' although it was registered after it.
    EXPECT_THAT(Assets::Names(each.Kind, "RoomBackdrops"),
                ElementsAre("RoomBackdrops/deep/low", "RoomBackdrops/far"));
    // A trailing slash on the folder is accepted, and the names still come back in full.
    EXPECT_THAT(Assets::Names(each.Kind, "RoomBackdrops/deep/"),
                ElementsAre("RoomBackdrops/deep/low"));
    EXPECT_EQ(Assets::Names(each.Kind).size(), 4u);

    // Strictness lives on the platform, not on the look-up, so it is switched back off below
    // before the lenient checks and the next kind.
    platform.SetStrict(true);
    try {
      each.Found("RoomBackdrops/near");
      ADD_FAILURE() << "a strict miss must throw";
    } catch (const UnknownNameError& error) {
      EXPECT_EQ(std::string(error.what()), "Unknown " + kind + " 'RoomBackdrops/near'.");
    }
    // A folder is not an asset.
    EXPECT_THROW(each.Found("RoomBackdrops"), UnknownNameError);

    platform.SetStrict(false);
    // Created afresh for each kind, after the strict misses, so the lines compared below belong to
    // this kind's lenient misses.
    LogCapture log;
    // Three rounds of two misses make six failed look-ups but just two warnings: a missing name is
    // reported once, so a look-up repeated each frame does not flood the log.
    for (int frame = 0; frame < 3; ++frame) {
      EXPECT_FALSE(each.Found("RoomBackdrops/near"));
      EXPECT_FALSE(each.Found("Other"));
    }
    EXPECT_THAT(log.Lines(LogLevel::Warning),
                ElementsAre("[Assets] No " + kind + " named 'RoomBackdrops/near'; answering none.",
                            "[Assets] No " + kind + " named 'Other'; answering none."));
  }
}

TEST_F(AssetsTest, KindsKeepTheirOwnNamesAndFoldersListInNameOrder) {
  Assets::RegisterText("Shared", "a text");
  // 'Shared' exists as a text only. The null from Find shows the fixture's platform starts
  // lenient; a strict one would throw.
  EXPECT_FALSE(Assets::Has(AssetKind::Material, "Shared"));
  EXPECT_EQ(Assets::Find<Material>("Shared"), nullptr);

  for (const char* name : {"RoomBackdrops/far", "RoomBackdrops/near", "RoomBackdropsX", "Other"})
    Assets::Register<Texture>(name, [name] { return std::make_shared<Texture2D>(name, 1, 1); });
  std::vector<std::string> names;
  // FindAll answers the assets themselves, so it runs the builders; reading each texture's own
  // name shows that they come in name order too.
  for (const TexturePtr& texture : Assets::FindAll<Texture>("RoomBackdrops"))
    names.push_back(texture->Name());
  EXPECT_THAT(names, ElementsAre("RoomBackdrops/far", "RoomBackdrops/near"));
  // A folder with nothing in it gives an empty list, not a miss.
  EXPECT_TRUE(Assets::FindAll<Texture>("Nothing").empty());
  EXPECT_EQ(Assets::FindAll<Texture>("").size(), 4u);
}

TEST_F(AssetsTest, BuildersRunOnFirstUseOnceAndAgainAfterReplacementOrFailure) {
  int builds = 0;
  Assets::Register<Mesh>("Counted", [&builds] {
    ++builds;
    return MeshBuilders::Box();
  });
  // Registering alone must not build. The first Find raises the count to 1, and the second answers
  // the same pointer and leaves it there.
  EXPECT_EQ(builds, 0);
  MeshPtr first = Assets::Find<Mesh>("Counted");
  EXPECT_EQ(Assets::Find<Mesh>("Counted"), first);
  EXPECT_EQ(builds, 1);

  // Registering a name again drops the mesh already built, so the next Find gives a sphere and not
  // the cached box.
  Assets::Register<Mesh>("Counted", [] { return MeshBuilders::Sphere(); });
  EXPECT_EQ(Assets::Find<Mesh>("Counted")->Name(), "Sphere");

  int attempts = 0;
  Assets::Register<Mesh>("Flaky", [&attempts]() -> MeshPtr {
    if (++attempts == 1) throw std::runtime_error("not yet");
    return MeshBuilders::Quad();
  });
  // The builder's own exception reaches the caller, and the failure is not remembered: the second
  // Find runs the builder again, attempts becomes 2 and a quad comes back.
  EXPECT_THROW(Assets::Find<Mesh>("Flaky"), std::runtime_error);
  EXPECT_NE(Assets::Find<Mesh>("Flaky"), nullptr);

  Assets::Register<Mesh>("Nothing", [] { return MeshPtr(); });
  // A builder that returns null is an error even when lenient, unlike an unknown name.
  EXPECT_THROW(Assets::Find<Mesh>("Nothing"), Error);
}

TEST_F(AssetsTest, NamesWithEmptyFolderPartsAndEmptyBuildersAreRefused) {
  // Folder parts between slashes must not be empty: '/a' lacks the first, 'a/' the last and 'a//b'
  // the middle one.
  for (const char* name : {"", "/a", "a/", "a//b"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(Assets::RegisterText(name, "x"), ArgumentError);
    EXPECT_THROW(Assets::RegisterTemplate(name, [](GameObject&) {}), ArgumentError);
  }
  // An empty std::function is refused at registration, not at the first Find, where the mistake
  // would be harder to trace.
  EXPECT_THROW(Assets::Register<Mesh>("Mesh", {}), ArgumentError);
}

TEST_F(AssetsTest, EmbeddedFilesBecomeTextAssetsAndStyleSheetsByPath) {
  testing_assets::RegisterTestTexts();
  // Stops the test on a miss, since the next lines dereference the result.
  ASSERT_NE(Assets::Text("Greeting"), nullptr);
  EXPECT_EQ(Assets::Text("Greeting")->Text, "Hello from a file.\n");
  // Text keeps the file's final newline; Trimmed drops it.
  EXPECT_EQ(Assets::Text("Greeting")->Trimmed(), "Hello from a file.");
  const StyleSheetPtr panel = Assets::Find<StyleSheetAsset>("Styles/Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Source, ".panel { color: #FFB040; }\n");
  // A style sheet is registered under its own kind and not as a text as well.
  EXPECT_FALSE(Assets::Has(AssetKind::Text, "Styles/Panel"));
}

}  // namespace
