# Installs the Debian packages a script needs, only when some are missing.
# What apt says goes to a log (build/packages.log, or $TAV_PACKAGES_LOG),
# shown only when the installation fails.
# Usage: . tools/deps.sh; tav_need_packages pkg...
tav_need_packages() {
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local log=${TAV_PACKAGES_LOG:-build/packages.log}
    mkdir -p "$(dirname "$log")"
    echo "installing: ${missing[*]} (log: $log)"
    local sudo=
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    if ! { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"; } \
        >"$log" 2>&1; then
        cat "$log" >&2
        echo "cannot install: ${missing[*]}" >&2
        return 1
    fi
}
