// qrvadmin sms: tries a workspace's SMS settings (parameters of the default company and branch of
// its database entry): reads the service balance, checks the service key, or sends one test message
// through the route the settings choose. Prints what the service client logged.
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "admin_context.h"
#include "commands.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "messaging/mymobile_api.h"
#include "messaging/sms_transport.h"
#include "security/parameters.h"

namespace qrv::admin {

namespace {

struct SmsOptions {
  std::string workspace;
  std::string operation;  // balance, check or send
  std::string number, text;
};

int smsUsage() {
  std::cerr << "usage: qrvadmin sms --workspace DIR balance|check|send NUMBER TEXT\n";
  return 2;
}

bool parseOptions(const std::vector<std::string>& args, SmsOptions& o) {
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--workspace" && i + 1 < args.size())
      o.workspace = args[++i];
    else
      rest.push_back(args[i]);
  }
  if (o.workspace.empty() || rest.empty()) return false;
  o.operation = rest[0];
  if (o.operation == "send" && rest.size() == 3) {
    o.number = rest[1];
    o.text = rest[2];
    return true;
  }
  return (o.operation == "balance" || o.operation == "check") && rest.size() == 1;
}

// Signs nobody in: takes the default company and branch of the workspace's database entry and
// loads their parameters, as a sign-in there would.
void loadDefaultCompanyParameters(AppContext& ctx) {
  openWorkspaceConnection(ctx, "main");
  Session& s = ctx.session;
  auto rs = ctx.cData.query("SELECT [DefCO], [DefBranch] FROM vcSettings WITH (NOLOCK) WHERE [RecID] = " +
                            QuotedStr(std::to_string(s.gDBaseRecID)));
  if (!rs->next()) throw std::runtime_error("the database entry has no default company");
  s.gCO = rs->text("DefCO");
  s.gBranch = rs->text("DefBranch");
  // A load that fails only on the VAT rates still leaves the parameters in place.
  if (!par_LoadParameters(ctx, s.gCO, s.gBranch) && s.gParameters.empty())
    throw std::runtime_error(s.gErrorMsg);
}

// A reason of the SMS texts on a console: their carriage returns become line ends.
std::string consoleText(std::string text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

int runServiceCall(AppContext& ctx, const SmsTransportOptions& transport, const std::string& operation,
                   const std::vector<std::string>& log) {
  TSysMyMobileAPI api(&ctx.clock);
  configureServiceClient(ctx, transport, api);
  bool ok = api.Authenticate();
  if (ok) ok = operation == "balance" ? api.GetBalance() : api.CheckAPIKeyValid();
  for (const auto& line : log) std::cout << line << "\n";
  if (!ok) {
    std::cerr << consoleText(api.LastErrorMessage()) << "\n";
    return 1;
  }
  if (operation == "balance") {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", api.LastBalance());
    std::cout << buf << "\n";
  } else {
    std::cout << "API key accepted\n";
  }
  return 0;
}

}  // namespace

int runSmsCommand(const std::vector<std::string>& args) {
  SmsOptions o;
  if (!parseOptions(args, o)) return smsUsage();
  WorkspaceContext workspace(o.workspace);
  AppContext& ctx = workspace.context();
  loadDefaultCompanyParameters(ctx);

  std::vector<std::string> log;
  SmsTransportOptions transport = smsTransportOptions(ctx.systemRoot);
  transport.serviceLog = &log;
  if (o.operation != "send") return runServiceCall(ctx, transport, o.operation, log);

  SmsComms comms;
  comms.transport = transport;
  sysc_InitCommsFelds(comms);
  comms.sysc_CellNo = o.number;
  comms.sysc_BodyHeader = o.text;
  const bool sent = sysc_SendByConfiguredRoute(ctx, comms);
  for (const auto& line : log) std::cout << line << "\n";
  if (!sent) {
    std::cerr << consoleText(comms.sysc_ReturnMsg) << "\n";
    return 1;
  }
  std::cout << "Message sent\n";
  return 0;
}

}  // namespace qrv::admin
