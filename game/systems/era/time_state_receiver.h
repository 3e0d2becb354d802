#pragma once
// What the level's era broadcast reaches: every member of the group
// `time_objects` that implements this takes the era with this one call;
// members that do not are skipped.

namespace rewild {

class TimeStateReceiver {
public:
    virtual ~TimeStateReceiver() = default;
    virtual void change_time_state(bool is_future) = 0;
};

} // namespace rewild
