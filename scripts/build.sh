#!/usr/bin/env bash
# Installs what is missing, builds the plug-in in Release and installs the VST3 and LV2 into the
# user's plug-in folders; the stand-alone app stays in the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TWV_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$(nproc)" \
    --target TidewendVantel_VST3 TidewendVantel_LV2 TidewendVantel_Standalone twv_render

artefacts="$build/TidewendVantel_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Tidewend Vantel.vst3" "$HOME/.lv2/Tidewend Vantel.lv2"
cp -R "$artefacts/VST3/Tidewend Vantel.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/Tidewend Vantel.lv2" "$HOME/.lv2/"

echo "VST3:       $HOME/.vst3/Tidewend Vantel.vst3"
echo "LV2:        $HOME/.lv2/Tidewend Vantel.lv2"
echo "Standalone: $artefacts/Standalone/Tidewend Vantel"
echo "Renderer:   $build/twv_render"
