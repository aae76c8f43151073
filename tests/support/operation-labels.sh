#!/usr/bin/env bash
# operation-labels.sh CTEST BUILD_DIR UNIT=SUITE|SUITE... ...: each unit's label, which its record's
# SUITES give, is on at least one test of each of those suites, so that `ctest -L UNIT` runs the
# unit's own tests. Each unit whose suite has no test is named.
set -euo pipefail
ctest=$1 build=$2
shift 2
status=0
for record in "$@"; do
    unit=${record%%=*} suites=${record#*=}
    listed=$("$ctest" --test-dir "$build" -N -L "^$unit\$")
    for suite in ${suites//|/ }; do
        if ! grep -Eq "^ *Test +#[0-9]+: [A-Za-z]+[.]${suite}[.]" <<<"$listed"; then
            echo "$unit: no test of its suite $suite carries its label (SUITES in cmake/units.cmake)" >&2
            status=1
        fi
    done
done
exit $status
