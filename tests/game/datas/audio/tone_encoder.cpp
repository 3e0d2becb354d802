// The tone encoder of the engine's audio tests, built into this program too,
// so the fixture folders hold real (tiny) Ogg Vorbis files.
#include "tests/engine/audio/ogg_fixture.cpp"
