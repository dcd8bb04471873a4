#!/usr/bin/env bash
# How many compile jobs a build may run: the machine is shared and several
# builds at once exhaust its memory, so at most 6 (BINGLE_JOBS lowers it).
n=$(nproc)
max=${BINGLE_JOBS:-6}
[ "$n" -lt "$max" ] && max=$n
echo "$max"
