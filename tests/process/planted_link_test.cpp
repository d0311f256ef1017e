// Links planted in a directory that everyone may write in (/tmp): one that another user owns is
// not followed, as the kernel's protected_symlinks rule would not follow it, by replace or by a
// stream, and the file it names is left as it was; any other link to a file still is.
#include "process/output_file.h"
#include "support/run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

const std::string not_followed =
    "a link in a world-writable sticky directory, owned by someone else: not followed";

mode_t mode_of(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A directory of links beside a file of ours that only we may read, which they all name.
struct Scene {
    TempDir dir;
    fs::path links = dir / "links", secret = dir / "secret";
    std::string why_not; // empty when the scene could be made

    Scene(mode_t mode, uid_t dir_owner, uid_t link_owner) {
        write_file(secret, "secret");
        ::chmod(secret.c_str(), 0600);
        why_not = shared_directory(links, mode, dir_owner);
        if (why_not.empty()) why_not = plant_link(secret, links / "link", link_owner);
    }

    // The file, and the directories, as they were made.
    void expect_untouched() const {
        EXPECT_EQ(read_file(secret), "secret");
        EXPECT_EQ(mode_of(secret), 0600u);
        EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"links", "secret"}));
        EXPECT_EQ(names_in(links), std::set<std::string>{"link"});
    }
};

struct Owners {
    const char* name;
    mode_t mode;      // of the directory the link is in
    bool dir_is_mine; // else the third user's
    enum { me, other, directory_owner } link;
    bool followed;
    friend void PrintTo(const Owners& c, std::ostream* os) { *os << c.name; }
};

class PlantedLink : public ::testing::TestWithParam<Owners> {
  protected:
    void SetUp() override {
        const Owners& c = GetParam();
        const uid_t me = ::geteuid(), dir_owner = c.dir_is_mine ? me : third_user;
        const uid_t link_owner = c.link == Owners::me                ? me
                                 : c.link == Owners::directory_owner ? dir_owner
                                                                     : other_user;
        scene_ = std::make_unique<Scene>(c.mode, dir_owner, link_owner);
        if (!scene_->why_not.empty()) GTEST_SKIP() << scene_->why_not;
    }
    const Scene& scene() const { return *scene_; }
    std::string link() const { return (scene_->links / "link").string(); }

  private:
    std::unique_ptr<Scene> scene_;
};

TEST_P(PlantedLink, IsFollowedByReplaceOnlyWhereTheKernelWould) {
    std::string error;
    const bool written = output_file::replace(link(), "new", error);
    EXPECT_EQ(output_file::refused_link(link()), GetParam().followed ? "" : not_followed);
    if (GetParam().followed) {
        EXPECT_TRUE(written) << error;
        EXPECT_EQ(read_file(scene().secret), "new");
        EXPECT_TRUE(fs::is_symlink(link()));
    } else {
        EXPECT_FALSE(written);
        EXPECT_EQ(error, not_followed);
        scene().expect_untouched();
    }
}

TEST_P(PlantedLink, IsFollowedByAStreamOnlyWhereTheKernelWould) {
    std::string error;
    auto stream = output_file::Stream::open(link(), error);
    if (GetParam().followed) {
        ASSERT_TRUE(stream) << error;
        ASSERT_TRUE(stream->write("new", 3));
        ASSERT_TRUE(stream->finish(error)) << error;
        EXPECT_EQ(read_file(scene().secret), "new");
    } else {
        EXPECT_FALSE(stream);
        EXPECT_EQ(error, not_followed);
        scene().expect_untouched();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Owners, PlantedLink,
    ::testing::Values(
        // /tmp as it is: root's, and the link another user's.
        Owners{"AnotherUsersInOurStickyDirectory", 01777, true, Owners::other, false},
        Owners{"AnotherUsersInAThirdUsersStickyDirectory", 01777, false, Owners::other, false},
        // Ours, or the directory owner's, is followed.
        Owners{"OursInAnotherUsersStickyDirectory", 01777, false, Owners::me, true},
        Owners{"TheDirectoryOwnersInItsStickyDirectory", 01777, false, Owners::directory_owner,
               true},
        // Only a directory both sticky and writable by all is suspect.
        Owners{"AnotherUsersInAWorldWritableDirectoryNotSticky", 0777, true, Owners::other, true},
        Owners{"AnotherUsersInAStickyDirectoryOnlyItsGroupWrites", 01775, true, Owners::other,
               true},
        Owners{"AnotherUsersInAPlainDirectory", 0755, false, Owners::other, true}),
    [](const auto& info) { return info.param.name; });

// A chain of links is read link by link, each as the kernel would follow it: ours to a planted
// one is refused, and the message names the planted one.
TEST(PlantedLinks, OneFurtherOnInAChainIsNotFollowed) {
    Scene s(01777, ::geteuid(), other_user);
    if (!s.why_not.empty()) GTEST_SKIP() << s.why_not;
    fs::create_symlink(s.links / "link", s.dir / "mine");
    const std::string reason = "it leads to " + (s.links / "link").string() + ", " + not_followed;
    std::string error;
    EXPECT_FALSE(output_file::replace((s.dir / "mine").string(), "new", error));
    EXPECT_EQ(error, reason);
    EXPECT_EQ(output_file::refused_link((s.dir / "mine").string()), reason);
    fs::remove(s.dir / "mine");
    s.expect_untouched();
}

// A planted link that names nothing is refused too, before it is looked through: nothing is made
// where it points, and it stays.
TEST(PlantedLinks, OneToNothingIsNotReplacedNorFollowed) {
    Scene s(01777, ::geteuid(), other_user);
    if (!s.why_not.empty()) GTEST_SKIP() << s.why_not;
    const std::string planted = (s.links / "nowhere").string();
    ASSERT_EQ(plant_link(s.dir / "made", planted, other_user), "");
    std::string error;
    EXPECT_FALSE(output_file::replace(planted, "new", error));
    EXPECT_EQ(error, not_followed);
    EXPECT_FALSE(output_file::Stream::open(planted, error));
    EXPECT_EQ(error, not_followed);
    EXPECT_TRUE(fs::is_symlink(planted));
    EXPECT_FALSE(fs::exists(fs::symlink_status(s.dir / "made")));
}

// What is no link has nothing to refuse: a file, nothing at all, a directory that is not there.
TEST(PlantedLinks, NoneAtANameThatIsNoLink) {
    TempDir dir;
    write_file(dir / "file", "x");
    for (const char* name : {"file", "nothing", "missing/file", "missing/"})
        EXPECT_EQ(output_file::refused_link((dir / name).string()), "") << name;
}

} // namespace
