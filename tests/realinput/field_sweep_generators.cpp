// The club generator for the field sweep; the host generator is in this program already.
#include "../club/club_generator.cpp"
