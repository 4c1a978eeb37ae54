#!/usr/bin/env bash
# A throwaway CUPS server for the print tests: Debian's cupsd run by us with
# its own configuration, programs folder, spool, logs and local socket under
# DIR/cups, and one queue, the default, whose backend (a shell script of
# ours) writes each job to its own file in DIR/cups/lavori:
#   lavoro-<job id>.pdf     the document as the program sent it
#   lavoro-<job id>.titolo  the job's title
# The file names are complete only when the job is: each is written under a
# temporary name and renamed.
#   start DIR  starts the server and prints the variables the tests read as
#              `export NAME=value` lines on stdout (CUPS_SERVER is the
#              socket, which every CUPS client of the test run then uses).
#              BRIVON_TEST_CUPS_PPD is the queue's PPD: a test may add a
#              queue of its own on the same backend (lpadmin -p NAME -E -v
#              brivonfile:/ -P PPD), make it refuse jobs (cupsreject NAME)
#              or take them again (cupsaccept NAME), and delete it
#              (lpadmin -x NAME); the policy lets any local client do so.
#   stop DIR   stops the server (the whole process group, whatever it
#              started) and removes its folder.
# Runs as root: cupsd only runs a backend owned by root.
set -euo pipefail
cd "$(dirname "$0")/../.."

CUPSD=${BRIVON_CUPSD:-/usr/sbin/cupsd}
ACTION=${1:-}
DIR=${2:-}
if [ -z "$ACTION" ] || [ -z "$DIR" ]; then
  echo "usage: $0 start|stop DIR" >&2
  exit 2
fi
BASE="$DIR/cups"
CODA=brivon-prove

ferma() {
  [ -f "$BASE/pid" ] || return 0
  local pid
  pid=$(cat "$BASE/pid")
  # cupsd was started as the leader of its own session: its backends and
  # helpers share the group, and none of them outlives the run.
  kill -TERM -- "-$pid" 2>/dev/null || true
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL -- "-$pid" 2>/dev/null || true
  rm -f "$BASE/pid"
}

# A server of an earlier run that was killed before its stop: its folder is
# gone but the process lives on. Only ours are looked at: cupsd started with a
# configuration file ".../cups/conf/cupsd.conf" that no longer exists.
ferma_orfani() {
  local d pid conf
  for d in /proc/[0-9]*; do
    pid=${d#/proc/}
    [ "$(readlink "$d/exe" 2>/dev/null)" = "$CUPSD" ] || continue
    conf=$(tr '\0' '\n' < "$d/cmdline" 2>/dev/null | sed -n '/^-c$/{n;p;q}')
    case "$conf" in
      */cups/conf/cupsd.conf) [ -e "$conf" ] || kill -KILL -- "-$pid" "$pid" 2>/dev/null || true ;;
    esac
  done
}

case "$ACTION" in
  start)
    if [ ! -x "$CUPSD" ]; then
      echo "cupsd not found ($CUPSD): the print tests that need a print queue are skipped" >&2
      exit 0
    fi
    ferma
    ferma_orfani
    rm -rf "$BASE"
    # cupsd refuses programs in folders that others can write to.
    mkdir -p "$BASE"/{conf/ppd,conf/ssl,bin/backend,spool/tmp,cache,state,log,lavori}
    chmod 755 "$BASE" "$BASE/bin" "$BASE/bin/backend"
    chmod 700 "$BASE/spool" "$BASE/conf/ssl"
    chmod 1777 "$BASE/spool/tmp"
    ln -s /usr/lib/cups/daemon "$BASE/bin/daemon"
    ln -s /usr/lib/cups/notifier "$BASE/bin/notifier"

    # The backend: run with no argument it tells cupsd which device it
    # serves; otherwise the job is argument 6 (a file) or stdin.
    cat > "$BASE/bin/backend/brivonfile" <<BACKEND
#!/bin/sh
# job-id user title copies options [file]
if [ \$# -eq 0 ]; then
  echo 'direct brivonfile "Brivon" "Lavori di stampa delle prove"'
  exit 0
fi
CARTELLA='$BASE/lavori'
NOME="\$CARTELLA/lavoro-\$1"
umask 022
if [ -n "\$6" ]; then
  cat "\$6" > "\$NOME.pdf.parziale" || exit 1
else
  cat > "\$NOME.pdf.parziale" || exit 1
fi
printf '%s' "\$3" > "\$NOME.titolo.parziale" || exit 1
mv "\$NOME.titolo.parziale" "\$NOME.titolo" && mv "\$NOME.pdf.parziale" "\$NOME.pdf"
BACKEND
    chown root:root "$BASE/bin/backend/brivonfile"
    # Mode 0700: cupsd runs the backend as root, so it can write the folder.
    chmod 0700 "$BASE/bin/backend/brivonfile"

    # A PDF queue with no filter: the document reaches the backend as sent.
    # A4 and Letter, so that the program's A4 portrait check has a choice.
    cat > "$BASE/conf/ppd/$CODA.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "BRIVON.PPD"
*Manufacturer: "Brivon"
*Product: "(Brivon)"
*ModelName: "Brivon prove"
*ShortNickName: "Brivon prove"
*NickName: "Brivon prove"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter2: "application/pdf application/vnd.cups-pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageSize Letter/Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageRegion Letter/Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 18 577 824"
*ImageableArea Letter/Letter: "18 18 594 774"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/Letter: "612 792"
PPD

    cat > "$BASE/conf/printers.conf" <<PRINTERS
<DefaultPrinter $CODA>
Info Brivon prove
Location prove
MakeModel Brivon prove
DeviceURI brivonfile:/
State Idle
StateTime $(date +%s)
Type 4
Accepting Yes
Shared No
JobSheets none none
QuotaPeriod 0
PageLimit 0
KLimit 0
OpPolicy default
ErrorPolicy abort-job
</DefaultPrinter>
PRINTERS
    chmod 600 "$BASE/conf/printers.conf"

    cat > "$BASE/conf/cups-files.conf" <<FILES
ServerRoot $BASE/conf
ServerBin $BASE/bin
DataDir /usr/share/cups
RequestRoot $BASE/spool
TempDir $BASE/spool/tmp
CacheDir $BASE/cache
StateDir $BASE/state
AccessLog $BASE/log/access_log
ErrorLog $BASE/log/error_log
PageLog $BASE/log/page_log
Printcap $BASE/printcap
User lp
Group lp
SystemGroup root
LogFileGroup root
FileDevice No
Sandboxing Relaxed
FILES

    cat > "$BASE/conf/cupsd.conf" <<CONF
LogLevel info
MaxLogSize 0
Listen $BASE/cups.sock
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
DefaultAuthType None
PreserveJobHistory No
MaxJobs 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF

    # -f: in the foreground of its own session, so that stop can end the
    # whole group.
    setsid "$CUPSD" -f -c "$BASE/conf/cupsd.conf" -s "$BASE/conf/cups-files.conf" \
      >"$BASE/log/cupsd.out" 2>&1 </dev/null &
    echo $! > "$BASE/pid"
    pronto=0
    for _ in $(seq 1 100); do
      if CUPS_SERVER="$BASE/cups.sock" lpstat -p "$CODA" 2>/dev/null | grep -q "$CODA"; then
        pronto=1
        break
      fi
      if ! kill -0 "$(cat "$BASE/pid")" 2>/dev/null; then
        break
      fi
      sleep 0.1
    done
    if [ "$pronto" != 1 ]; then
      cat "$BASE/log/cupsd.out" "$BASE/log/error_log" >&2 2>/dev/null || true
      ferma
      exit 1
    fi
    echo "export CUPS_SERVER=$BASE/cups.sock"
    echo "export BRIVON_TEST_CUPS_CODA=$CODA"
    echo "export BRIVON_TEST_CUPS_LAVORI=$BASE/lavori"
    echo "export BRIVON_TEST_CUPS_PPD=$BASE/conf/ppd/$CODA.ppd"
    ;;
  stop)
    ferma
    rm -rf "$BASE"
    ;;
  *)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
