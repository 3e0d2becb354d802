// Rewild: registers the global services and opens the first scene.
#include "engine/app/app.h"

int main() {
    rw::App app;
    if (!app.start()) {
        return app.exit_code();
    }
    return app.run();
}
