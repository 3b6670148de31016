<?xml version="1.0" encoding="UTF-8"?>
<!-- The plays since the first day of a period, newest first, with the pictures of their artists. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="charts.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="/played-tracks">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="tracks/@title"/>
      <xsl:with-param name="body">
        <xsl:call-template name="images"><xsl:with-param name="images" select="images/image"/></xsl:call-template>
        <xsl:apply-templates select="page-navigation"/>
        <xsl:call-template name="played-rows"/>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
