// The audio server's buses: names, volumes, sends and effects, and the
// graph of them handed to the mixer.

#include "engine/audio/audio_server.h"

#include "engine/core/log.h"

#include <algorithm>

namespace rw {

bool AudioServer::valid_bus(int bus, const char* what) const {
    if (bus >= 0 && bus < int(buses_.size())) {
        return true;
    }
    log::warning("audio: {}: no bus {}", what, bus);
    return false;
}

// A bus has two numbers: its index in buses_, which shifts when another is inserted before it, and
// its slot in bus_runtimes_, which stays the same. Graphs and voices refer to slots and sends to
// names, so the shift alone reroutes nothing.
int AudioServer::add_bus(int at_position) {
    if (bus_runtimes_.size() >= size_t(kMaxBuses)) {
        log::warning("audio: cannot add a bus: all {} are in use", kMaxBuses);
        return -1;
    }
    int count = int(buses_.size());
    int at = at_position < 0 || at_position > count ? count : std::max(1, at_position);
    Bus bus;
    // The count is only the first guess. With Master and one bus that was renamed "Bus 2", n
    // starts at 2, finds that name taken and settles on "Bus 3".
    for (int n = count;; ++n) {
        bus.name = "Bus " + std::to_string(n);
        if (get_bus_index(bus.name) < 0) {
            break;
        }
    }
    bus.send = buses_[0].name;
    bus.slot = int(bus_runtimes_.size());
    bus_runtimes_.push_back(std::make_unique<BusRuntime>());
    buses_.insert(buses_.begin() + at, std::move(bus));
    publish_graph();
    return at;
}

int AudioServer::get_bus_index(std::string_view name) const {
    for (size_t i = 0; i < buses_.size(); ++i) {
        if (buses_[i].name == name) {
            return int(i);
        }
    }
    return -1;
}

std::string AudioServer::get_bus_name(int bus) const {
    return bus >= 0 && bus < int(buses_.size()) ? buses_[bus].name : std::string();
}

void AudioServer::set_bus_name(int bus, const std::string& name) {
    if (!valid_bus(bus, "set_bus_name") || buses_[bus].name == name) {
        return;
    }
    if (name.empty() || get_bus_index(name) >= 0) {
        log::warning("audio: cannot rename bus '{}' to '{}': {}", buses_[bus].name, name,
                     name.empty() ? "empty name" : "the name is taken");
        return;
    }
    // Sends follow the bus they named.
    for (Bus& b : buses_) {
        // This has to run before the bus takes its new name, because the old name is what the
        // sends are matched against.
        if (b.send == buses_[bus].name) {
            b.send = name;
        }
    }
    buses_[bus].name = name;
    publish_graph();
}

void AudioServer::set_bus_volume_db(int bus, double db) {
    if (!valid_bus(bus, "set_bus_volume_db") || !sane_db(db, "bus")) {
        return;
    }
    // sane_db takes db by reference and may have clamped it, so the getter reports the clamped
    // value. The gain goes straight to the runtime's atomic and needs no new graph.
    buses_[bus].volume_db = db;
    bus_runtimes_[buses_[bus].slot]->gain.store(gain_from_db(db), std::memory_order_relaxed);
}

double AudioServer::get_bus_volume_db(int bus) const {
    return bus >= 0 && bus < int(buses_.size()) ? buses_[bus].volume_db : 0.0;
}

void AudioServer::set_bus_mute(int bus, bool mute) {
    if (!valid_bus(bus, "set_bus_mute")) {
        return;
    }
    buses_[bus].mute = mute;
    bus_runtimes_[buses_[bus].slot]->mute.store(mute, std::memory_order_relaxed);
}

bool AudioServer::is_bus_mute(int bus) const {
    return bus >= 0 && bus < int(buses_.size()) && buses_[bus].mute;
}

void AudioServer::set_bus_send(int bus, const std::string& send) {
    if (!valid_bus(bus, "set_bus_send") || buses_[bus].send == send) {
        return;
    }
    // The name is stored even when no bus has it. resolved_sends looks it up again at each
    // publish, so the send takes effect once a bus gets that name.
    buses_[bus].send = send;
    publish_graph();
}

std::string AudioServer::get_bus_send(int bus) const {
    return bus >= 0 && bus < int(buses_.size()) ? buses_[bus].send : std::string();
}

void AudioServer::add_bus_effect(int bus, std::shared_ptr<AudioEffect> effect, int at_position) {
    if (!valid_bus(bus, "add_bus_effect")) {
        return;
    }
    if (!effect) {
        log::warning("audio: add_bus_effect: no effect given");
        return;
    }
    auto& chain = buses_[bus].effects;
    int at = at_position < 0 || at_position > int(chain.size()) ? int(chain.size()) : at_position;
    std::shared_ptr<AudioEffectInstance> instance = effect->instantiate();
    chain.insert(chain.begin() + at, EffectSlot{std::move(effect), std::move(instance)});
    publish_graph();
}

void AudioServer::remove_bus_effect(int bus, int effect_index) {
    if (!valid_bus(bus, "remove_bus_effect")) {
        return;
    }
    auto& chain = buses_[bus].effects;
    if (effect_index < 0 || effect_index >= int(chain.size())) {
        log::warning("audio: remove_bus_effect: bus '{}' has no effect {}", buses_[bus].name,
                     effect_index);
        return;
    }
    // Held here until the graph without it has been submitted. Retired any earlier, it could be
    // freed while the mixer still runs the instance through the old graph.
    EffectSlot removed = std::move(chain[effect_index]);
    chain.erase(chain.begin() + effect_index);
    publish_graph();
    retire(std::move(removed.instance));
    retire(std::move(removed.effect));
}

int AudioServer::get_bus_effect_count(int bus) const {
    return bus >= 0 && bus < int(buses_.size()) ? int(buses_[bus].effects.size()) : 0;
}

std::shared_ptr<AudioEffect> AudioServer::get_bus_effect(int bus, int effect_index) const {
    if (bus < 0 || bus >= int(buses_.size()) || effect_index < 0 ||
        effect_index >= int(buses_[bus].effects.size())) {
        return nullptr;
    }
    return buses_[bus].effects[effect_index].effect;
}

// Turns send names into bus indices, with -1 for Master itself. Unknown names and self-sends
// become 0 and loops are cut, so following the result from a bus ends at Master.
std::vector<int> AudioServer::resolved_sends() const {
    const int n = int(buses_.size());
    std::vector<int> send(n, 0);
    send[0] = -1;
    for (int i = 1; i < n; ++i) {
        int to = get_bus_index(buses_[i].send);
        send[i] = to < 0 || to == i ? 0 : to;
    }
    // Break every loop of sends: the bus that closes a loop goes to Master.
    std::vector<int> mark(n, -1);
    for (int i = 1; i < n; ++i) {
        int prev = -1;
        for (int cur = i; cur > 0; prev = cur, cur = send[cur]) {
            // mark holds the start of the walk that last passed a bus, so only a bus met twice in
            // one walk closes a loop. If 1 sends to 2 and 2 to 1, the walk from 1 passes 1 and 2,
            // then meets 1 again with prev = 2: bus 2 goes to Master and 1 still feeds 2.
            if (mark[cur] == i) {
                send[prev] = 0;
                break;
            }
            mark[cur] = i;
        }
    }
    return send;
}

void AudioServer::publish_graph() {
    const int n = int(buses_.size());
    std::vector<int> send = resolved_sends();
    std::vector<int> depth(n, 0);
    for (int i = 1; i < n; ++i) {
        for (int cur = i; cur > 0; cur = send[cur]) {
            // Counts the sends between this bus and Master, and ends only because the loops are
            // already cut. If 1 sends to 2 and 2 to Master, the depths are 2 and 1, with 0 for
            // Master, so the order is 1, 2, 0.
            ++depth[i];
        }
    }
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) {
        order[i] = i;
    }
    // Deepest first, so every bus is mixed before the bus it sends to.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return depth[a] > depth[b]; });

    auto graph = std::make_shared<MixGraph>();
    graph->by_slot.resize(bus_runtimes_.size());
    for (int i = 0; i < n; ++i) {
        const Bus& b = buses_[i];
        MixGraph::Bus& gb = graph->by_slot[b.slot];
        gb.runtime = bus_runtimes_[b.slot].get();
        gb.send_slot = send[i] < 0 ? -1 : buses_[send[i]].slot;
        for (const EffectSlot& fx : b.effects) {
            gb.effects.push_back(fx.instance.get());
        }
    }
    for (int i : order) {
        graph->order.push_back(buses_[i].slot);
    }
    MixCommand c;
    c.type = MixCommand::Type::Graph;
    c.graph = graph.get();
    // The command carries a raw pointer, so graph_ takes ownership below. The old graph is retired
    // after this submit because the mixer may read it until it takes the command.
    submit(c);
    retire(std::move(graph_));
    graph_ = std::move(graph);
    // Voices store a slot worked out from a bus name, and an added or renamed bus can change which
    // slot that name means.
    resolve_voice_buses();
}

} // namespace rw
