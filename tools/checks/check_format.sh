#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from what the repo's .clang-format makes of it.
# `make format` rewrites them in place.
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"
find engine Classes app host tests bench tools fuzz soak \( -name '*.cpp' -o -name '*.h' \) -print0 |
  sort -z | xargs -0 clang-format --dry-run -Werror
