#!/usr/bin/python3
"""cobalune-cli ical read by another iCalendar library, as a calendar program
would: a store is restored from a small backup, a carer's shifts exported and
the file parsed with Python's icalendar. Run with TZ=Europe/London."""
import argparse
import datetime
import json
import os
import subprocess
import sys
import tempfile

import icalendar

DAY = {"lastUpdated": "2025-01-01T08:00:00.000", "lastUpdatedBy": "test"}


def backup():
    return {
        "format": "penderak-cobalune-backup",
        "formatVersion": 1,
        "appVersion": "test",
        "createdAt": "2025-01-01T08:00:00.000",
        "documentCount": 8,
        "collections": {
            "employees": {"s1": {"name": "Sue Smith"}, "s2": {"name": "Tom Jones"}},
            "service_users": {
                "c1": {"name": "Ann Lee", "address": "1 High Street, Leicester"},
                "c2": {"name": "مريم الحسن", "address": "شارع الملك ١٢"},
            },
            "shift_patterns": {
                "am": {"name": "AM Shift", "startTime": "08:00", "endTime": "14:00"},
                "night": {"name": "Night", "startTime": "20:00", "endTime": "08:00"},
            },
            "rota_days": {
                "2025-10-24": dict(DAY, assignments={"c1_2025-10-24_am": "s1", "c1_2025-10-24_am_1": "s2"}),
                "2025-10-25": dict(DAY, assignments={"c2_2025-10-25_night": "s1"}),
            },
        },
    }


# (summary, location, local start, local end, real length in hours), in file order.
EXPECTED = [
    ("Ann Lee — AM Shift", "1 High Street, Leicester", "2025-10-24 08:00", "2025-10-24 14:00", 6),
    ("مريم الحسن — Night", "شارع الملك ١٢", "2025-10-25 20:00", "2025-10-26 08:00", 13),
]


def run(cli, data_dir, *args):
    return subprocess.run([cli, "--data-dir", data_dir, *args], capture_output=True, text=True, check=False)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    cli = parser.parse_args().cli
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        backup_file = os.path.join(folder, "backup.json")
        with open(backup_file, "w", encoding="utf-8") as out:
            json.dump(backup(), out, ensure_ascii=False)
        restored = run(cli, folder, "backup", "restore", backup_file)
        if restored.returncode != 0:
            sys.exit(f"restore failed: {restored.stderr}")

        ics = os.path.join(folder, "Sue Smith shifts.ics")
        done = run(cli, folder, "ical", "--staff", "s1", "--from", "2025-10-20", "--to", "2025-10-26", ics)
        if done.returncode != 0 or json.loads(done.stdout) != {"events": len(EXPECTED)}:
            sys.exit(f"ical: exit {done.returncode}, {done.stdout} {done.stderr}")
        with open(ics, "rb") as f:
            calendar = icalendar.Calendar.from_ical(f.read())
        zones = [str(z["TZID"]) for z in calendar.walk("VTIMEZONE")]
        if zones != ["Europe/London"]:
            failures.append(f"time zones {zones}")
        events = calendar.walk("VEVENT")
        got = []
        for event in events:
            start, end = event.decoded("DTSTART"), event.decoded("DTEND")
            got.append((str(event["SUMMARY"]), str(event["LOCATION"]), start.strftime("%Y-%m-%d %H:%M"),
                        end.strftime("%Y-%m-%d %H:%M"),
                        (end.astimezone(datetime.timezone.utc) - start.astimezone(datetime.timezone.utc)) / datetime.timedelta(hours=1)))
            if str(event["DTSTART"].params.get("TZID")) != "Europe/London":
                failures.append(f"{event['SUMMARY']}: DTSTART without the zone")
        if got != EXPECTED:
            failures.append(f"events {got}, expected {EXPECTED}")
        if len({str(e["UID"]) for e in events}) != len(events):
            failures.append("UIDs repeat")

        unknown = run(cli, folder, "ical", "--staff", "nobody", "--from", "2025-10-20", "--to", "2025-10-26", ics)
        if unknown.returncode != 1 or "nobody" not in unknown.stderr:
            failures.append(f"unknown staff: exit {unknown.returncode}, {unknown.stderr}")
        bad = run(cli, folder, "ical", "--staff", "s1", "--from", "20 Oct", "--to", "2025-10-26", ics)
        if bad.returncode != 2:
            failures.append(f"unreadable date: exit {bad.returncode}")
    for failure in failures:
        print(failure, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
