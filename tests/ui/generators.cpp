// The generators of the host and club tests, built into this program once, as the benchmarks build them.
#include "../meet/meet_generator.cpp"
#define kSurnames kClubSurnames  // both generators name their surname lists alike
#include "../club/club_generator.cpp"
#undef kSurnames
