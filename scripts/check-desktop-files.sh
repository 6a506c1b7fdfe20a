#!/usr/bin/env bash
# Validates the launcher entry and the AppStream metainfo (as configured in a build tree).
set -euo pipefail
source_dir=$1
build_dir=$2
app_id=io.github.crewroll.Crewroll
desktop-file-validate "$source_dir/packaging/$app_id.desktop"
appstreamcli validate --no-net "$build_dir/packaging/$app_id.metainfo.xml"
