#include "physics_fixture.h"

namespace rw::test {
namespace {

using StringList = std::vector<std::string>;

class AreaTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        area_ = add_area("Spot", {100, 100}, {40, 40}); // 80..120
        log_.watch(*area_);
    }
    // A body that is moved by hand, not by sliding.
    CharacterBody2D* put(const std::string& name, Vec2 at) { return add_body(name, at); }

    Area2D* area_ = nullptr;
    AreaLog log_;
};

TEST_F(AreaTest, ReportsEnteringAndLeavingAfterBodiesMoved) {
    auto* robot = put("Robot", {40, 100});
    step({});
    EXPECT_TRUE(log_.take().empty());

    // Moved into the area by its own move in the step: reported in that step.
    robot->set_velocity({60 * 40, 0});
    step({robot});
    EXPECT_EQ(log_.take(), StringList{"+Robot"});
    EXPECT_EQ(area_->get_overlapping_bodies(), std::vector<Node*>{robot});
    step({});
    EXPECT_TRUE(log_.take().empty());

    // Just touching the edge is outside.
    robot->set_global_position({126, 100});
    step({});
    EXPECT_EQ(log_.take(), StringList{"-Robot"});
    EXPECT_FALSE(area_->overlaps_body(robot));
}

TEST_F(AreaTest, BodiesEnteringTogetherComeInCreationOrder) {
    auto* first = put("First", {20, 20});
    auto* second = put("Second", {20, 60});
    auto* third = put("Third", {300, 300});
    // Tree order and position order both disagree with creation order.
    level_->move_child(third, 0);
    level_->move_child(second, 0);
    third->set_global_position({90, 90});
    second->set_global_position({100, 100});
    first->set_global_position({110, 110});
    step({});
    EXPECT_EQ(log_.take(), (StringList{"+First", "+Second", "+Third"}));
    for (auto* b : {third, first, second}) {
        b->set_global_position({500, 500});
    }
    step({});
    EXPECT_EQ(log_.take(), (StringList{"-First", "-Second", "-Third"}));
}

TEST_F(AreaTest, MonitoringOffOutsideAStepReportsExitsAtOnce) {
    put("Robot", {100, 100});
    put("Box", {90, 110});
    step({});
    ASSERT_EQ(log_.take(), (StringList{"+Robot", "+Box"}));

    area_->set_monitoring(false);
    EXPECT_EQ(log_.take(), (StringList{"-Robot", "-Box"}));
    EXPECT_TRUE(area_->get_overlapping_bodies().empty());
    step({});
    EXPECT_TRUE(log_.take().empty());

    // Back on: the bodies inside enter at the next step, not before.
    area_->set_monitoring(true);
    EXPECT_TRUE(log_.take().empty());
    step({});
    EXPECT_EQ(log_.take(), (StringList{"+Robot", "+Box"}));
}

TEST_F(AreaTest, MonitoringOffDuringAStepTakesEffectAtItsEnd) {
    put("Robot", {100, 100});
    step({});
    ASSERT_EQ(log_.take(), StringList{"+Robot"});

    size_t seen_in_step = 99;
    add_hook([&] {
        area_->set_monitoring(false);
        seen_in_step = log_.events.size();
        EXPECT_EQ(area_->get_overlapping_bodies().size(), 1u);
    });
    step({});
    EXPECT_EQ(seen_in_step, 0u);
    EXPECT_EQ(log_.take(), StringList{"-Robot"});
    EXPECT_FALSE(area_->is_monitoring());
}

TEST_F(AreaTest, ASwitchUndoneBeforeItTookEffectReportsNothing) {
    put("Robot", {100, 100});
    step({});
    ASSERT_EQ(log_.take(), StringList{"+Robot"});

    // Off and on again within one step.
    auto* hook = add_hook([&] {
        area_->set_monitoring(false);
        area_->set_monitoring(true);
    });
    step({});
    step({});
    EXPECT_TRUE(log_.take().empty());
    // Setting the value it already has.
    hook->fn = [&] { area_->set_monitoring(true); };
    step({});
    EXPECT_TRUE(log_.take().empty());
}

TEST_F(AreaTest, AHandlerSwitchingItsAreaOffIsAppliedAfterTheReports) {
    // As an exit trigger does: fire once, stop detecting at the end of the step.
    put("Robot", {100, 100});
    area_->body_entered.connect_fn(area_, [this](Node*) { area_->set_monitoring(false); });
    step({});
    EXPECT_EQ(log_.take(), (StringList{"+Robot", "-Robot"}));
    step({});
    step({});
    EXPECT_TRUE(log_.take().empty());
}

TEST_F(AreaTest, BodiesLeavingTheTreeOrLosingTheirShapeAreReportedExited) {
    auto* robot = put("Robot", {100, 100});
    auto* box = put("Box", {110, 100});
    step({});
    ASSERT_EQ(log_.take(), (StringList{"+Robot", "+Box"}));

    robot->queue_free();
    tree_.step_frame(kStep, 0);
    EXPECT_EQ(log_.take(), StringList{"-Robot"});

    dynamic_cast<CollisionShape2D*>(box->get_node("Shape"))->set_disabled(true);
    step({});
    EXPECT_EQ(log_.take(), StringList{"-Box"});
}

TEST_F(AreaTest, MaskAndMonitoringStateDecideDetection) {
    auto* ghost = put("Ghost", {100, 100});
    ghost->set_collision_layer(1u << 4);
    auto* wall = add_wall("Wall", {100, 120}, {40, 8});
    step({});
    EXPECT_EQ(log_.take(), StringList{"+Wall"}); // static bodies count too
    area_->set_collision_mask(1u << 4);
    step({});
    EXPECT_EQ(log_.take(), (StringList{"-Wall", "+Ghost"}));
    (void)wall;

    // An area entering the tree where a body already is reports it at the next step.
    auto* late = add_area("Late", {100, 100}, {10, 10});
    late->set_collision_mask(1u << 4);
    AreaLog late_log;
    late_log.watch(*late);
    EXPECT_TRUE(late->get_overlapping_bodies().empty());
    step({});
    EXPECT_EQ(late_log.take(), StringList{"+Ghost"});
}

TEST_F(AreaTest, OtherAreasAreSeenOnlyWhileDetectable) {
    auto* other = add_area("Other", {100, 100}, {10, 10});
    AreaLog other_log;
    other_log.watch(*other);
    step({});
    EXPECT_EQ(log_.take(), StringList{"area+Other"});
    EXPECT_EQ(other_log.take(), StringList{"area+Spot"});
    EXPECT_EQ(area_->get_overlapping_areas(), std::vector<Node*>{other});

    // Hidden from others: they let it go at their next report; it still sees them.
    other->set_monitorable(false);
    EXPECT_TRUE(log_.take().empty());
    step({});
    EXPECT_EQ(log_.take(), StringList{"area-Other"});
    EXPECT_TRUE(other_log.take().empty());
    other->set_monitorable(true);
    step({});
    EXPECT_EQ(log_.take(), StringList{"area+Other"});

    // Hidden and shown again before a report: nothing to tell.
    other->set_monitorable(false);
    other->set_monitorable(true);
    step({});
    EXPECT_TRUE(log_.take().empty());

    // Stopping detection lets areas go at once, like bodies; back on, they
    // come in at the next step.
    area_->set_monitoring(false);
    EXPECT_EQ(log_.take(), StringList{"area-Other"});
    area_->set_monitoring(true);
    step({});
    EXPECT_EQ(log_.take(), StringList{"area+Other"});

    // An area leaving the tree is reported exited as it leaves.
    other->queue_free();
    tree_.step_frame(kStep, 0);
    EXPECT_EQ(log_.take(), StringList{"area-Other"});
    EXPECT_TRUE(area_->get_overlapping_areas().empty());
}

TEST_F(AreaTest, AreasReachingFarAcrossAreSeenFromBothSides) {
    // A long strip whose left edge lies far left of the spot, and small ones
    // beside and beyond it.
    auto* strip = add_area("Strip", {100, 130}, {400, 30}); // -100..300, 115..145
    auto* near = add_area("Near", {100, 118}, {6, 6});      // inside both
    add_area("Far", {260, 100}, {10, 10});                  // outside the spot and the strip
    AreaLog strip_log;
    strip_log.watch(*strip);
    step({});
    EXPECT_EQ(log_.take(), (StringList{"area+Strip", "area+Near"}));
    EXPECT_EQ(strip_log.take(), (StringList{"area+Spot", "area+Near"}));
    (void)near;
}

} // namespace
} // namespace rw::test
