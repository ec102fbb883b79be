#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
module: clock_plan
short_description: Sets up the clocks' network modules of one host's broadcast domain from a plan
description:
  - Applies a plan with C(vorlanth-cli apply) on the host. Every module it names is set to
    the planned values, those that already show them are sent nothing.
  - The task is changed when some module changed, and fails when any module's outcome is
    anything but C(changed) or C(unchanged) (C(not found), C(timeout), C(reply differs), ...,
    and any outcome a later vorlanth-cli adds), naming each such module, its outcome and why.
  - In check mode it is vorlanth-cli's dry run, in which the site is searched and the plan checked,
    and no configure request is sent; the task is changed when some module would change.
  - With C(--diff) it shows each module's settings before and after (in check mode, what they
    would become).
version_added: 0.1.0
author: Vorlanth developers
extends_documentation_fragment:
  - vorlanth.clocks.cli
options:
  modules:
    description:
      - The plan as a list, one dict per module. A module is named by C(id) or, where that is
        not given, its module C(mac); a setting not given is kept.
    type: list
    elements: dict
    suboptions:
      id:
        description: The module's ID, such as C(02:4D:53:00:00:01).
        type: str
      mac:
        description: The module MAC, which names the module when no C(id) is given.
        type: str
      name:
        description: The module's name (at most 64 bytes in GBK).
        type: str
      ip:
        description: Its IP address.
        type: str
      mask:
        description: Its subnet mask.
        type: str
      gateway:
        description: Its gateway.
        type: str
      ntp:
        description: Its NTP server.
        type: str
      interval:
        description: Its polling interval, in units of 10 ms (0 to 65535).
        type: int
  plan_file:
    description:
      - A plan file on the host (CSV, as C(vorlanth-cli search --format csv) writes it).
    type: path
  retry:
    description:
      - A report an earlier run left on the host (see C(report)). Runs again exactly its lines
        whose outcome was neither C(changed) nor C(unchanged), with the values they planned
        (C(vorlanth-cli apply --retry)). When there are none, nothing is sent and the task is ok.
    type: path
  report:
    description:
      - Where to keep the run's report on the host (CSV, one row per planned module), for
        M(ansible.builtin.fetch) or a later C(retry). It may not be the plan or the C(retry) file.
      - Without it, and in check mode, the report is read and then removed.
    type: path
  jobs:
    description: At most this many modules configured at a time.
    type: int
attributes:
  check_mode:
    support: full
  diff_mode:
    support: full
notes:
  - Exactly one of C(modules), C(plan_file) and C(retry) is given.
'''

EXAMPLES = r'''
- name: The plan of this subnet, from group vars
  vorlanth.clocks.clock_plan:
    modules:
      - id: '02:4D:53:00:00:01'
        name: 大厅
        ip: 10.0.0.2
      - id: '02:4D:53:00:00:02'
        ip: 10.0.0.1
    report: /var/tmp/vorlanth-report.csv

- name: Run again what failed last time
  vorlanth.clocks.clock_plan:
    retry: /var/tmp/vorlanth-report.csv
    report: /var/tmp/vorlanth-retry.csv

- name: A plan file kept on the host
  vorlanth.clocks.clock_plan:
    plan_file: /srv/clocks/plan.csv
'''

RETURN = r'''
modules:
  description:
    - One dict per row of the report, with C(id), C(outcome), and C(planned), C(before) and
      C(after), each a dict of C(name), C(ip), C(mask), C(gateway), C(ntp), C(interval)
      (empty texts where the report has none).
  returned: when vorlanth-cli wrote a report
  type: list
  elements: dict
changed_modules:
  description: The IDs of the modules that changed (in check mode, that would change).
  returned: when vorlanth-cli wrote a report
  type: list
  elements: str
failures:
  description: One dict per module whose outcome was neither changed nor unchanged, with its
    C(id), C(outcome) and C(reason) (vorlanth-cli's line about it).
  returned: when vorlanth-cli wrote a report
  type: list
  elements: dict
report:
  description: The report's path on the host, when C(report) was given.
  returned: when C(report) was given
  type: str
stderr:
  description: What vorlanth-cli said.
  returned: always
  type: str
cmd:
  description: The command run.
  returned: always
  type: list
  elements: str
'''

import os

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.vorlanth.clocks.plugins.module_utils.vorlanth_cli import (
    CliError, apply_command, common_arguments, failure_message, judge_report, module_diff,
    read_report, run_module_cli, module_plan_path)

SETTING_OPTIONS = dict(
    id=dict(type='str'), mac=dict(type='str'), name=dict(type='str'), ip=dict(type='str'),
    mask=dict(type='str'), gateway=dict(type='str'), ntp=dict(type='str'),
    interval=dict(type='int'))

# apply's exit status when every module came out as planned, and when some
# did not; any other status means no report to judge.
JUDGED_STATUSES = (0, 1)


def report_stamp(path):
    """What tells a report this run put in place from one it found there."""
    try:
        status = os.stat(path)
    except OSError:
        return None
    return (status.st_ino, status.st_mtime_ns, status.st_size)


def read_text(path):
    with open(path, encoding='utf-8') as report:
        return report.read()


def main():
    module = AnsibleModule(
        argument_spec=common_arguments(
            modules=dict(type='list', elements='dict', options=SETTING_OPTIONS),
            plan_file=dict(type='path'),
            retry=dict(type='path'),
            report=dict(type='path'),
            jobs=dict(type='int'),
        ),
        required_one_of=[('modules', 'plan_file', 'retry')],
        mutually_exclusive=[('modules', 'plan_file', 'retry')],
        supports_check_mode=True,
    )
    p = module.params
    plan_path = module_plan_path(module)
    # A dry run leaves the host as it was: an earlier report, which a retry
    # may still need, is not replaced by one of things not done.
    kept = p['report'] if p['report'] and not module.check_mode else None
    report_path = kept or os.path.join(module.tmpdir, 'report.csv')
    argv = apply_command(p['cli'], report_path, plan_path=plan_path, retry_path=p['retry'],
                         dry_run=module.check_mode, jobs=p['jobs'], subnet=p['subnet'],
                         name=p['name'])
    earlier_report = report_stamp(report_path)
    rc, out, err = run_module_cli(module, argv)
    result = dict(changed=False, cmd=argv, stderr=err, rc=rc)
    if kept:
        result['report'] = kept
    if rc not in JUDGED_STATUSES:
        module.fail_json(msg='vorlanth-cli apply refused or failed: %s' % err.strip(), **result)
    if report_stamp(report_path) in (None, earlier_report):
        # A retry with nothing left to run again writes no report.
        if rc == 0:
            module.exit_json(modules=[], changed_modules=[], failures=[], **result)
        module.fail_json(msg='vorlanth-cli apply wrote no report: %s' % err.strip(), **result)
    try:
        rows = read_report(read_text(report_path))
    except (CliError, UnicodeDecodeError) as error:
        module.fail_json(msg='the report %s cannot be read: %s' % (report_path, error), **result)
    changed, failures, modules = judge_report(rows, err, module.check_mode)
    result.update(changed=bool(changed), modules=modules, changed_modules=changed,
                  failures=failures)
    if module._diff:
        result['diff'] = [module_diff(row) for row in rows if row['id'] in changed]
    if failures:
        module.fail_json(msg=failure_message(failures), **result)
    module.exit_json(**result)


if __name__ == '__main__':
    main()
