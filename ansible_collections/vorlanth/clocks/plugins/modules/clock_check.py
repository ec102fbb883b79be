#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
module: clock_check
short_description: The audit of one host's broadcast domain, and of a plan for it
description:
  - Runs C(vorlanth-cli check --format json) on the host, which lists every problem of the live site
    (modules that share an ID or an IP address, short answers, a gateway outside a module's
    subnet, ...) and, with a plan, what the plan would cause.
  - Fails when there is a problem, unless C(report_only) is set; the problems are the task's
    C(findings) either way. Configures nothing, so it runs the same in check mode.
version_added: 0.1.0
author: Vorlanth developers
extends_documentation_fragment:
  - vorlanth.clocks.cli
  - vorlanth.clocks.cli.search_only
options:
  modules:
    description:
      - A plan to check as well, as for M(vorlanth.clocks.clock_plan).
    type: list
    elements: dict
  plan_file:
    description: A plan file on the host to check as well.
    type: path
  report_only:
    description: List the problems and succeed all the same.
    type: bool
    default: false
'''

EXAMPLES = r'''
- name: Audit the subnet and the plan for it before anything is sent
  vorlanth.clocks.clock_check:
    modules: "{{ vorlanth_plan }}"

- name: Only collect the problems
  vorlanth.clocks.clock_check:
    report_only: true
  register: audit
'''

RETURN = r'''
findings:
  description:
    - One dict per problem with vorlanth-cli's keys C(severity) (C(refusal) for what refuses a
      plan, else C(warning)), C(problem), C(line), C(id) and C(text).
  returned: when vorlanth-cli checked
  type: list
  elements: dict
  sample:
    - severity: warning
      problem: shared-ip
      line: ''
      id: '02:4D:53:00:00:02'
      text: 10.0.0.1 is the address of more than one module
cmd:
  description: The command run.
  returned: always
  type: list
  elements: str
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.vorlanth.clocks.plugins.module_utils.vorlanth_cli import (
    CliError, check_command, common_arguments, parse_json_list, run_module_cli,
    module_plan_path)

# check's exit status with no problem, and with some.
CHECKED_STATUSES = (0, 1)


def findings_message(findings):
    return '%d problem(s) found: %s' % (
        len(findings),
        ' | '.join('%s %s: %s' % (f.get('severity', ''), f.get('id') or 'site', f.get('text', ''))
                   for f in findings))


def main():
    module = AnsibleModule(
        argument_spec=common_arguments(
            modules=dict(type='list', elements='dict'),
            plan_file=dict(type='path'),
            report_only=dict(type='bool', default=False),
        ),
        mutually_exclusive=[('modules', 'plan_file')],
        supports_check_mode=True,
    )
    p = module.params
    plan_path = module_plan_path(module)
    argv = check_command(p['cli'], plan_path, p['subnet'], p['name'])
    rc, out, err = run_module_cli(module, argv)
    if rc not in CHECKED_STATUSES:
        module.fail_json(msg='vorlanth-cli check failed: %s' % err.strip(), rc=rc, stderr=err,
                         cmd=argv)
    try:
        findings = parse_json_list(out, 'the check')
    except CliError as error:
        module.fail_json(msg=str(error), stdout=out, stderr=err, cmd=argv)
    result = dict(changed=False, findings=findings, cmd=argv, stderr=err)
    if findings and not p['report_only']:
        module.fail_json(msg=findings_message(findings), **result)
    module.exit_json(**result)


if __name__ == '__main__':
    main()
